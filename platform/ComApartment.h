#pragma once
// How often the one thread has entered COM (CoInitialize) and not left it.
namespace qxsys {

class ComApartment {
public:
    static ComApartment& Instance();

    // True the first time: S_OK; later entries answer S_FALSE.
    [[nodiscard]] bool Enter() { return m_entries++ == 0; }
    void Leave()
    {
        if (m_entries > 0)
            --m_entries;
    }
    [[nodiscard]] bool Entered() const { return m_entries > 0; }
    int Entries() const { return m_entries; }
    void Reset() { m_entries = 0; }

private:
    ComApartment() = default;
    int m_entries = 0;
};

}  // namespace qxsys
