#include "game/core/State.h"

namespace Orvo::Core {

const char* StateName(State s) {
    switch (s) {
    case State::Start:
        return "Start";
    case State::Gameplay:
        return "Gameplay";
    case State::Win:
        return "Win";
    case State::Fail:
        return "Fail";
    }
    // NextState has no upper bound; name the rest by number.
    static const char* const beyond[] = {"4", "5", "6", "7", "8", "9"};
    int v = int(s);
    return v >= 4 && v < 10 ? beyond[v - 4] : "?";
}

} // namespace Orvo::Core
