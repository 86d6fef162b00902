#pragma once
#include <cstdint>

class ContentImage;
class PlanarImage;
class StatusLineProgress;

// Reads an image file (PSD, PNG or JPEG) and lays it over a side's content
// image at preview scale: tiled at the page's scale, or stretched to fit.
// A failure leaves the message the user is to see, or none, and its caption.
class PreviewFileLoader {
public:
    // sourceWidth, sourceHeight: the page at full size; content: RGBA at preview size.
    PreviewFileLoader(int32_t sourceWidth, int32_t sourceHeight, StatusLineProgress* progress);

    // The document's colour planes (1, 3 or 4): a file of another mode is
    // refused. 0 takes any mode.
    void SetDocumentColorPlanes(uint8_t planes) { m_documentColorPlanes = planes; }

    [[nodiscard]] bool Load(const char* path, bool tile, PlanarImage& content);
    const char* GetMessage() const { return m_message; }
    const char* GetCaption() const { return m_caption; }

private:
    static constexpr const char* kErrorCaption = "Error!";
    static constexpr const char* kWarningCaption = "Warning!";

    bool Fail(const char* message);
    [[nodiscard]] bool Place(const ContentImage& image, bool tile, PlanarImage& content);
    [[nodiscard]] bool Resample(uint8_t* const planes[5], uint8_t count, bool alpha, uint16_t width, uint16_t height,
                                PlanarImage& target);
    [[nodiscard]] bool PlaceTiled(uint8_t* const planes[5], uint8_t count, bool alpha, uint16_t width, uint16_t height,
                                  PlanarImage& content);

    int32_t m_sourceWidth;
    int32_t m_sourceHeight;
    StatusLineProgress* m_progress;
    const char* m_message = nullptr;
    const char* m_caption = kErrorCaption;
    uint8_t m_documentColorPlanes = 0;
};
