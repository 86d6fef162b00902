#pragma once
// The readable source of a container: one record a line.
//
//   # a comment
//   folder UIResources>Buttons
//   byte   Flags>Shadow = 1
//   short  Offsets>X = -5
//   int    Windows Positions>Main>Left = 120      (decimal, or 0x... as 32 bits)
//   double Values>Gamma = 2.2
//   string Product>Name = "Tarnell Quendle 2.0"   (\n \r \t \\ \" \xHH)
//   string Product>Licence = file:licence.txt     (the file's text)
//   blob   Skin>Main = file:art/main.png          (the file's bytes)
//   blob   Payload>Quendle2.8bf = zfile:Quendle2.8bf  (a compressed blob of them)
//   blob   Raw = hex:00 11 aa                     (zhex: compressed)
//   blob   Note = "text bytes"
//   int    Payload>size_01 = size:Quendle2.8bf       (the file's size in bytes)
//   include file:skin.qxs4                         (every record of that container)
//
// A path that holds '=' or starts with '"' is written quoted. Files are
// found from the description's folder. Missing parent folders are made.
#include <cstdint>
#include <string>
#include <vector>

class PackDescription {
public:
    struct Entry {
        int line = 0;
        uint8_t type = 0;  // ContainerRecordType
        std::string path;
        int64_t integer = 0;  // byte, short, int (as its 32 bits)
        double number = 0;
        std::vector<uint8_t> bytes;  // string (without its NUL) or blob
    };

    // Reads and checks the whole description; false with Error() set.
    [[nodiscard]] bool Parse(const std::string& text, const std::string& baseFolder);
    [[nodiscard]] bool ParseFile(const std::string& path);

    const std::vector<Entry>& Entries() const { return m_entries; }
    // Every file the description reads, for build dependencies.
    const std::vector<std::string>& Inputs() const { return m_inputs; }
    const std::string& Error() const { return m_error; }

private:
    [[nodiscard]] bool ParseLine(const std::string& line, int number);
    [[nodiscard]] bool ParseValue(Entry& entry, const std::string& value);
    [[nodiscard]] bool ReadInput(const std::string& name, std::vector<uint8_t>& out);
    [[nodiscard]] bool FileSize(Entry& entry, const std::string& name);
    [[nodiscard]] bool Include(const std::string& rest, int line);
    bool Fail(int line, const std::string& message);

    std::string m_base;
    std::vector<Entry> m_entries;
    std::vector<std::string> m_inputs;
    std::string m_error;
};
