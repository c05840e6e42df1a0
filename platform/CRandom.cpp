/*
 * Advances a wrapping 32-bit state and returns its bits 16-30.
 */
#include "platform/CRandom.h"

int CRandom::Next() {
    m_state = m_state * 214013u + 2531011u;
    // From state 1: 2745024 >> 16 gives 41.
    return static_cast<int>((m_state >> 16) & 0x7FFF);
}
