#pragma once
// Timed input: one action a line, '#' comments.
//   SECONDS start          press the start control
//   SECONDS stick X Y      hold the joystick at X, Y (each −1..1) from then on
//   SECONDS button NAME    press the UI button whose object is named NAME
//   SECONDS quit           end the run

#include <string>
#include <vector>

#include "platform/runtime/Math.h"

namespace rt {

struct InputAction {
    enum class Kind { Start, Stick, Button, Quit } kind = Kind::Start;
    double seconds = 0;
    int line = 0; ///< in the script it was read from (0: made live)
    Vec2 stick{};
    std::string button;
};

class InputScript {
public:
    /// Parses the text; on a malformed line returns false with "<name>:<line>: <what>" in `error`.
    static bool Parse(const std::string& text, const std::string& name, InputScript& out, std::string& error);
    static bool Load(const std::string& file, InputScript& out, std::string& error);
    /// The whole text of a script file; false with "<file>: <what>" when it is a folder or cannot be read.
    static bool ReadFile(const std::string& file, std::string& text, std::string& error);

    const std::vector<InputAction>& actions() const { return actions_; }
    /// Actions due by `seconds` that have not been taken yet, in order.
    template <class F> void TakeDue(double seconds, F&& f) {
        while (next_ < actions_.size() && actions_[next_].seconds <= seconds + 1e-9)
            f(actions_[next_++]);
    }

    /// One line of the format for an action (used by --record).
    static std::string Format(const InputAction& a);

private:
    std::vector<InputAction> actions_;
    size_t next_ = 0;
};

} // namespace rt
