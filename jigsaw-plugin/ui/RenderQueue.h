#pragma once
#include <cstdint>
#include <vector>

// The pieces a rendering works through. A rendering pumps messages between
// pieces (so that an open effect window stays live); a request that
// arrives then joins the running work, which starts over with both lists,
// each piece once.
class RenderQueue {
public:
    bool IsBusy() const { return m_busy != 0; }
    // A request while a rendering runs: its pieces wait for the running
    // one (true). False when none runs.
    bool Join(const std::vector<uint32_t>& pieces);
    void Begin();
    void End();
    // After pumped messages: when requests joined, the work becomes the
    // joined pieces and then the work's own, each once and below the piece
    // count (true: start over).
    bool Restart(std::vector<uint32_t>& work, uint32_t pieceCount);

private:
    uint8_t m_busy = 0;
    uint8_t m_restart = 0;
    std::vector<uint32_t> m_pending;
};
