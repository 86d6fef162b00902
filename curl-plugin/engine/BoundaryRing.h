#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"

// A node of the page outline: a corner or a fold-line end.
struct BoundaryNode {
    uint8_t edge;  // PageEdge, for a corner the edge that starts at it; 255 once visited
    float x;
    float y;
    int32_t next;  // clockwise on the screen
    int32_t previous;
    int32_t partner;  // the other end of the same fold line; -1 for corners
    int32_t vertex;
};

// The page outline as a ring of nodes, cut by the fold lines into regions.
// Nodes 0-3 are the corners top-left, top-right, bottom-right, bottom-left.
class BoundaryRing : public BaseObject {
public:
    static constexpr uint8_t kVisited = 255;
    static constexpr uint32_t kMaxRegion = 8;
    static constexpr int32_t kTopLeft = 0;

    // Room for the corners and both ends of every segment (kErrorOutOfMemory).
    [[nodiscard]] bool Create(uint32_t segmentCount, float left, float top, float right, float bottom);

    // Inserts a point of the given edge after the node D of that edge with
    // D <= point <= D.next along the edge's running direction. The search
    // starts at `from` and runs backward (from its predecessor) or forward
    // (from `from` itself) around the ring. -1 when no such node exists or the
    // buffer is full.
    int32_t Insert(uint8_t edge, float x, float y, int32_t vertex, int32_t from, bool backward);
    void Pair(int32_t a, int32_t b);

    BoundaryNode& Node(int32_t index) const { return m_nodes[index]; }
    uint32_t GetNodeCount() const { return m_count; }

    // The region on one side of a start node: step once to the predecessor
    // (backward) or successor (forward), then at every node cross to its
    // partner unless that is where we came from, else step on; until back at
    // the start. False for a region of more than kMaxRegion nodes.
    [[nodiscard]] bool TraceRegion(int32_t start, bool forward, int32_t region[kMaxRegion], uint32_t& count) const;

private:
    [[nodiscard]] bool Fits(int32_t d, uint8_t edge, float x, float y) const;

    MemoryBuffer m_buffer;
    BoundaryNode* m_nodes = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
};
