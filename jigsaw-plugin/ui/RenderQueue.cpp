/*
 * Merges piece lists that arrive during a rendering into its work: Join collects them between
 * Begin and End, and Restart folds them in.
 */
#include "jigsaw-plugin/ui/RenderQueue.h"

bool RenderQueue::Join(const std::vector<uint32_t>& pieces)
{
    if (!m_busy)
        return false;
    m_restart = 1;
    m_pending.insert(m_pending.end(), pieces.begin(), pieces.end());
    return true;
}

void RenderQueue::Begin()
{
    m_busy = 1;
    m_restart = 0;
    m_pending.clear();
}

void RenderQueue::End()
{
    m_busy = 0;
    m_pending.clear();
}

bool RenderQueue::Restart(std::vector<uint32_t>& work, uint32_t pieceCount)
{
    if (!m_restart)
        return false;
    m_restart = 0;
    std::vector<uint8_t> listed(pieceCount, 0);
    std::vector<uint32_t> merged;
    // Pending pieces go first: with 8 pieces, pending {5, 2} and work {2, 7}, the new work is 5,
    // 2, 7.
    for (const std::vector<uint32_t>* from : {&m_pending, &work})
        for (uint32_t piece : *from)
            if (piece < listed.size() && !listed[piece]) {
                listed[piece] = 1;
                merged.push_back(piece);
            }
    m_pending.clear();
    work.swap(merged);
    return true;
}
