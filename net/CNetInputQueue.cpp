/*
 * Keeps one player's inputs by frame in two rings, so a frame can run on a prediction and be
 * compared later.
 */
#include "net/CNetInputQueue.h"

void CNetInputQueue::Reset() {
    for (int i = 0; i < NET_INPUT_RING; ++i) {
        m_inputs[i] = NetPlayerInput();
        m_used[i] = NetPlayerInput();
    }
    m_known = 0;
}

void CNetInputQueue::Push(const NetPlayerInput& input) {
    // Frames count from 1, so m_known rises before the write.
    m_inputs[Ring(++m_known)] = input;
}

const NetPlayerInput& CNetInputQueue::RunOn(std::uint32_t frame) {
    NetPlayerInput& used = m_used[Ring(frame)];
    if (frame <= m_known) {
        used = At(frame);
    } else {
        used = m_known == 0 ? NetPlayerInput() : At(m_known);
    }
    return used;
}
