/*
 * Keeps the outline of a rectangle as a circular, doubly linked list of nodes stored in one array.
 * Create lays down the four corners, Insert adds points on the edges, Pair ties two nodes
 * together, and TraceRegion walks the outline, crossing from a node to its partner, to collect one
 * enclosed region. Nodes are appended and never moved, so an index stays valid until the next
 * Create.
 */
#include "curl-plugin/engine/BoundaryRing.h"

#include "curl-plugin/engine/FoldSegment.h"

bool BoundaryRing::Create(uint32_t segmentCount, float left, float top, float right, float bottom)
{
    // Room for the four corners and two nodes per segment; 3 segments give 10.
    const uint64_t capacity = 2 * (static_cast<uint64_t>(segmentCount) + 2);
    const uint64_t bytes = capacity * sizeof(BoundaryNode);
    m_nodes = bytes <= UINT32_MAX
                  ? reinterpret_cast<BoundaryNode*>(m_buffer.AllocateZeroed(static_cast<uint32_t>(bytes)))
                  : nullptr;
    if (m_nodes == nullptr) {
        m_count = 0;
        m_capacity = 0;
        SetError(kErrorOutOfMemory);
        return false;
    }
    m_capacity = static_cast<uint32_t>(capacity);
    const float x[4] = {left, right, right, left};
    const float y[4] = {top, top, bottom, bottom};
    for (int32_t i = 0; i < 4; ++i) {
        // Corner i opens edge i and is vertex i, so the edge constants must follow the order top,
        // right, bottom, left.
        m_nodes[i] = {static_cast<uint8_t>(i), x[i], y[i], (i + 1) % 4, (i + 3) % 4, -1, i};
    }
    m_count = 4;
    return true;
}

bool BoundaryRing::Fits(int32_t d, uint8_t edge, float x, float y) const
{
    const BoundaryNode& node = m_nodes[d];
    if (node.edge != edge) {
        return false;
    }
    const BoundaryNode& after = m_nodes[node.next];
    switch (edge) {
    // Both ends count as inside, so a point lying on a node fits the gap on either side of it.
    case kEdgeTop: return node.x <= x && x <= after.x;
    case kEdgeRight: return node.y <= y && y <= after.y;
    case kEdgeBottom: return node.x >= x && x >= after.x;
    default: return node.y >= y && y >= after.y;
    }
}

int32_t BoundaryRing::Insert(uint8_t edge, float x, float y, int32_t vertex, int32_t from, bool backward)
{
    if (m_count >= m_capacity || from < 0 || static_cast<uint32_t>(from) >= m_count) {
        return -1;
    }
    // Where points coincide, the direction decides the order: forward tries the gap after the
    // start node first, backward the one before it.
    int32_t d = backward ? m_nodes[from].previous : from;
    // The count limits the search to one trip round the ring; a point on no gap ends in -1.
    for (uint32_t i = 0; i < m_count && !Fits(d, edge, x, y); ++i) {
        d = backward ? m_nodes[d].previous : m_nodes[d].next;
    }
    if (!Fits(d, edge, x, y)) {
        return -1;
    }
    const int32_t index = static_cast<int32_t>(m_count++);
    const int32_t after = m_nodes[d].next;
    m_nodes[index] = {edge, x, y, after, d, -1, vertex};
    m_nodes[d].next = index;
    m_nodes[after].previous = index;
    return index;
}

void BoundaryRing::Pair(int32_t a, int32_t b)
{
    // The indexes are used directly, so a -1 from Insert must not be passed on.
    m_nodes[a].partner = b;
    m_nodes[b].partner = a;
}

bool BoundaryRing::TraceRegion(int32_t start, bool forward, int32_t region[kMaxRegion], uint32_t& count) const
{
    count = 0;
    region[count++] = start;
    int32_t came = start;
    int32_t at = forward ? m_nodes[start].next : m_nodes[start].previous;
    while (at != start) {
        if (count == kMaxRegion) {
            return false;
        }
        region[count++] = at;
        const BoundaryNode& node = m_nodes[at];
        const int32_t step = forward ? node.next : node.previous;
        // Having just crossed from the partner, the walk goes on along the edge instead of
        // crossing back. With 4 on the top edge paired to 5 on the bottom, going forward from 4
        // gives 4, 1, 2, 5 and backward gives 4, 0, 3, 5.
        const int32_t next = (node.partner >= 0 && node.partner != came) ? node.partner : step;
        came = at;
        at = next;
    }
    return true;
}
