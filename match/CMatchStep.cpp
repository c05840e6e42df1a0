/*
 * Steps the battle with the input Record returns, or the caller's own without a recorder.
 */
#include "match/CMatchStep.h"

#include "match/CBattle.h"

int CMatchStep::Run(const FrameInput& input, IMatchRecorder* recorder) {
    m_last = recorder ? recorder->Record(input) : input;
    const int result = m_battle->Step(m_last);
    if (recorder) {
        recorder->AfterFrame();
    }
    return result;
}
