/*
 * Reads timed input scripts and prints single actions back in the same format. Load takes the
 * whole text through ReadFile and hands it to Parse, which checks each line and appends one action
 * for it. Parse refuses times that run backwards, and TakeDue relies on that order because it
 * stops at the first action that is not yet due. Each failure is reported as false with a message
 * that starts with the file or script name.
 */
#include "platform/app/InputScript.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace rt {

namespace {
// The whole word has to be a number: "1.5x" stops strtod at the x and is refused. "nan", "inf" and
// overflowing values such as "1e999" fail the finite check.
bool ToNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}
} // namespace

bool InputScript::Parse(const std::string& text, const std::string& name, InputScript& out,
                        std::string& error) {
    // Also rewinds the position TakeDue reads from. After a failure `out` holds the actions of the
    // lines before the bad one.
    out = InputScript{};
    std::istringstream in(text);
    std::string line;
    int number = 0;
    double last = 0;
    auto fail = [&](const std::string& what) {
        error = name + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // strtod stops at a NUL, so without this check a word with more text behind the NUL would
        // pass as a number.
        if (line.find('\0') != std::string::npos) return fail("the line holds a NUL byte");
        // Cuts at the first '#' wherever it stands, so a button name cannot contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting at white space also drops the carriage return of a Windows line end, which
        // ReadFile keeps because it reads in binary mode.
        for (std::string s; words >> s;)
            w.push_back(s);
        if (w.empty()) continue;
        InputAction a;
        a.line = number;
        if (!ToNumber(w[0], a.seconds) || a.seconds < 0)
            return fail("expected a time in seconds, found '" + w[0] + "'");
        // Equal times are allowed; such actions keep the order of their lines.
        if (a.seconds < last) return fail("time " + w[0] + " is earlier than the line before");
        last = a.seconds;
        if (w.size() < 2) return fail("expected an action after the time (start, stick, button, quit)");
        const std::string& verb = w[1];
        if (verb == "start" || verb == "quit") {
            if (w.size() != 2) return fail("'" + verb + "' takes no arguments");
            a.kind = verb == "start" ? InputAction::Kind::Start : InputAction::Kind::Quit;
        } else if (verb == "stick") {
            double x = 0, y = 0;
            if (w.size() != 4 || !ToNumber(w[2], x) || !ToNumber(w[3], y))
                return fail("'stick' takes two numbers, X and Y");
            if (std::fabs(x) > 1 || std::fabs(y) > 1) return fail("stick values must lie in -1..1");
            a.kind = InputAction::Kind::Stick;
            a.stick = {float(x), float(y)};
        } else if (verb == "button") {
            if (w.size() != 3) return fail("'button' takes one object name");
            a.kind = InputAction::Kind::Button;
            a.button = w[2];
        } else {
            return fail("unknown action '" + verb + "' (start, stick, button, quit)");
        }
        out.actions_.push_back(std::move(a));
    }
    return true;
}

bool InputScript::ReadFile(const std::string& file, std::string& text, std::string& error) {
    std::error_code ec;
    // Asked first because some systems let a folder be opened as a stream. If the query itself
    // fails, the path counts as no folder and the open below decides.
    if (std::filesystem::is_directory(file, ec))
        return error = file + ": is a folder, not an input script", false;
    std::ifstream in(file, std::ios::binary);
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) return error = file + ": cannot be read", false;
    return true;
}

bool InputScript::Load(const std::string& file, InputScript& out, std::string& error) {
    std::string text;
    return ReadFile(file, text, error) && Parse(text, file, out, error);
}

std::string InputScript::Format(const InputAction& a) {
    // Sized to fit: a time of 1e300 seconds has 300 digits before the point.
    auto print = [](const char* format, auto... values) {
        // The first snprintf only measures. The second gets size + 1 because it also writes the
        // terminating NUL, which lands on the string's own.
        std::string out(size_t(std::snprintf(nullptr, 0, format, values...)), '\0');
        std::snprintf(out.data(), out.size() + 1, format, values...);
        return out;
    };
    switch (a.kind) {
    case InputAction::Kind::Start:
        return print("%.6f start", a.seconds);
    case InputAction::Kind::Quit:
        return print("%.6f quit", a.seconds);
    case InputAction::Kind::Stick:
        // Nine significant digits are enough for a float to read back as the same value.
        return print("%.6f stick %.9g %.9g", a.seconds, double(a.stick.x), double(a.stick.y));
    case InputAction::Kind::Button:
        return print("%.6f button ", a.seconds) + a.button;
    }
    return {};
}

} // namespace rt
