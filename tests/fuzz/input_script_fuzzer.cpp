// An input script through the parser; a script that parses is written back line by line in the form
// --record writes and read again: it must parse, with the same actions (times to the written precision).

#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzKit.h"
#include "platform/app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rt::InputScript script;
    std::string error;
    if (!rt::InputScript::Parse(text, "fuzz", script, error)) {
        if (error.rfind("fuzz:", 0) != 0) fuzzkit::Fail("an error that does not name the script: " + error);
        return 0;
    }
    std::string written;
    for (const rt::InputAction& a : script.actions())
        written += rt::InputScript::Format(a) + "\n";
    rt::InputScript again;
    if (!rt::InputScript::Parse(written, "written", again, error))
        fuzzkit::Fail("a written script does not read back: " + error);
    const auto& a = script.actions();
    const auto& b = again.actions();
    if (a.size() != b.size()) fuzzkit::Fail("a written script reads back with another number of actions");
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].button != b[i].button || !a[i].stick.ExactlyEquals(b[i].stick))
            fuzzkit::Fail("action " + std::to_string(i) +
                          " reads back changed: " + rt::InputScript::Format(b[i]));
        // Times are written to the microsecond: half a microsecond off at most, plus the subtraction's
        // rounding.
        if (!(std::fabs(a[i].seconds - b[i].seconds) <=
              5.000001e-7 * std::fmax(1.0, std::fabs(a[i].seconds))))
            fuzzkit::Fail("the time of action " + std::to_string(i) + " reads back changed");
    }
    return 0;
}
