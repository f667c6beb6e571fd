/*
 * Turns the JSON text of an animator controller into an AnimatorController whose cross-references
 * are indices instead of names. Loading reads the file, parses the JSON and hands the tree to
 * Parser, which checks fields as it converts them and throws a std::runtime_error at the first
 * problem. Parameters and states are read before the transitions, because conditions and state
 * references are looked up in the lists filled so far. The Animator uses the resulting indices
 * directly, so a name that cannot be resolved has to be refused here.
 */
#include "platform/anim/AnimatorController.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace rt {

using json = nlohmann::json;

// Linear search that returns the first match or -1. The parser also uses it on the half-filled
// controller to detect duplicates and to resolve conditions.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return int(i);
    return -1;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

namespace {

using Type = AnimatorParameterType;
using Mode = AnimatorCondition::Mode;

/// Reads one file, every error naming the file and the path in it ("transitions[2].conditions[0].mode").
class Parser {
public:
    explicit Parser(std::string file) : file_(std::move(file)) {}

    // Throws in every case, so code after a failed check can rely on what was checked. With a path
    // the message reads like "a.json: states[1].clip: missing"; with an empty path, which stands
    // for the root, that part is left out.
    [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
        throw std::runtime_error(file_ + ": " + (path.empty() ? "" : path + ": ") + what);
    }

    // Builds the controller in order of dependency: transitions need the states and parameters,
    // and defaultState needs the states. Nothing is returned unless the whole file passes, since
    // any error leaves by exception.
    AnimatorControllerPtr Parse(const json& root) {
        auto c = std::make_shared<AnimatorController>();
        c->file = file_;
        // Has to come before Keys, whose it.key() throws the JSON library's own exception on a
        // value that is not an object, without the file and path.
        Object(root, "");
        Keys(root, "", {"parameters", "defaultState", "states", "transitions"});
        if (const json* ps = Find(root, "parameters"))
            for (size_t i = 0; i < Array(*ps, "parameters").size(); ++i)
                c->parameters.push_back(Parameter((*ps)[i], Index("parameters", i), *c));
        // Unlike the other lists, states may be neither absent nor empty.
        const json* ss = Find(root, "states");
        if (!ss || Array(*ss, "states").empty()) Fail("states", "a controller needs at least one state");
        for (size_t i = 0; i < ss->size(); ++i)
            c->states.push_back(State((*ss)[i], Index("states", i), *c));
        if (const json* d = Find(root, "defaultState")) c->defaultState = StateRef(*d, "defaultState", *c);
        if (const json* ts = Find(root, "transitions"))
            for (size_t i = 0; i < Array(*ts, "transitions").size(); ++i)
                Transition((*ts)[i], Index("transitions", i), *c);
        return c;
    }

private:
    static std::string Index(const std::string& path, size_t i) {
        return path + "[" + std::to_string(i) + "]";
    }
    // Extends a path by a field: "transitions[2]" and "to" give "transitions[2].to", while at the
    // root the key stands alone.
    static std::string Join(const std::string& path, const char* key) {
        return path.empty() ? key : path + "." + key;
    }
    // Returns a pointer into the parsed document, valid as long as that lives, or null when the
    // field is absent. A field with the JSON value null counts as present, so the type checks of
    // the callers refuse it.
    static const json* Find(const json& o, const char* key) {
        auto it = o.find(key);
        return it == o.end() ? nullptr : &*it;
    }
    void Object(const json& v, const std::string& path) const {
        if (!v.is_object()) Fail(path, "expected an object");
    }
    const json& Array(const json& v, const std::string& path) const {
        if (!v.is_array()) Fail(path, "expected an array");
        return v;
    }
    // Refuses fields outside the known list. Otherwise a misspelt optional field such as "exitTme"
    // would be ignored and its fallback used without notice.
    void Keys(const json& o, const std::string& path, std::initializer_list<const char*> known) const {
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool ok = false;
            for (const char* k : known)
                ok = ok || it.key() == k;
            if (!ok) Fail(Join(path, it.key().c_str()), "unknown field");
        }
    }
    // An empty result can only mean that an optional field is absent, because a present but empty
    // string is an error. Condition relies on this to tell whether a mode was given.
    std::string String(const json& o, const std::string& path, const char* key, bool required) const {
        const json* v = Find(o, key);
        if (!v) {
            if (required) Fail(Join(path, key), "missing");
            return {};
        }
        if (!v->is_string() || v->get<std::string>().empty())
            Fail(Join(path, key), "expected a non-empty string");
        return v->get<std::string>();
    }
    float Number(const json& o, const std::string& path, const char* key, float fallback) const {
        const json* v = Find(o, key);
        if (!v) return fallback;
        if (!v->is_number()) Fail(Join(path, key), "expected a number");
        return Float(*v, Join(path, key));
    }
    /// A number that fits a float (a double beyond it would become infinite).
    float Float(const json& v, const std::string& path) const {
        double d = v.get<double>();
        // The comparison is negated so that a value that is not a number fails as well. A double
        // such as 1e39 is finite but above the float maximum of about 3.4e38, so it is refused.
        if (!(std::fabs(d) <= double(std::numeric_limits<float>::max()))) Fail(path, "number out of range");
        return float(d);
    }
    bool Bool(const json& o, const std::string& path, const char* key, bool fallback) const {
        const json* v = Find(o, key);
        if (!v) return fallback;
        if (!v->is_boolean()) Fail(Join(path, key), "expected a boolean");
        return v->get<bool>();
    }
    // Resolves a name to its index in c.states, so it may run only after all states have been
    // read.
    int StateRef(const json& v, const std::string& path, const AnimatorController& c) const {
        if (!v.is_string()) Fail(path, "expected a state name");
        int s = c.FindState(v.get<std::string>());
        if (s < 0) Fail(path, "unknown state '" + v.get<std::string>() + "'");
        return s;
    }

    AnimatorParameter Parameter(const json& v, const std::string& path, const AnimatorController& c) const {
        Object(v, path);
        Keys(v, path, {"name", "type", "default"});
        AnimatorParameter p;
        p.name = String(v, path, "name", true);
        // The new parameter is not in the list yet, so a match here is an earlier one. Lookups
        // stop at the first match, and a second parameter of the same name could not be reached.
        if (c.FindParameter(p.name) >= 0) Fail(Join(path, "name"), "duplicate parameter '" + p.name + "'");
        std::string type = String(v, path, "type", true);
        if (type == "float")
            p.type = Type::Float;
        else if (type == "int")
            p.type = Type::Int;
        else if (type == "bool")
            p.type = Type::Bool;
        else if (type == "trigger")
            p.type = Type::Trigger;
        else
            Fail(Join(path, "type"), "expected \"float\", \"int\", \"bool\" or \"trigger\"");
        if (const json* d = Find(v, "default")) {
            // Bools and triggers share one form: the default must be true or false and is stored
            // as 1 or 0.
            bool flag = p.type == Type::Bool || p.type == Type::Trigger;
            if (flag ? !d->is_boolean() : !d->is_number())
                Fail(Join(path, "default"), flag ? "expected a boolean" : "expected a number");
            p.defaultValue = flag ? float(d->get<bool>()) : Float(*d, Join(path, "default"));
            if (p.type == Type::Int) {
                // The cast to int below is defined only for values that fit, so the magnitude must
                // stay under 2 to the power of 31. A fraction is allowed and cut off: 2.7 becomes
                // 2.
                if (!(std::fabs(p.defaultValue) < 2147483648.0f))
                    Fail(Join(path, "default"), "number out of range");
                p.defaultValue = float(int(p.defaultValue));
            }
        }
        return p;
    }

    AnimatorState State(const json& v, const std::string& path, const AnimatorController& c) const {
        Object(v, path);
        Keys(v, path, {"name", "clip", "speed", "loop"});
        AnimatorState s;
        s.name = String(v, path, "name", true);
        // Transition reads "any" as a source of its own, so a state of that name could not be told
        // apart from it.
        if (s.name == "any") Fail(Join(path, "name"), "\"any\" names Any State in transitions");
        if (c.FindState(s.name) >= 0) Fail(Join(path, "name"), "duplicate state '" + s.name + "'");
        // Only the presence of a clip name is checked here; the Animator matches it with its clips
        // when it binds.
        s.clip = String(v, path, "clip", true);
        s.speed = Number(v, path, "speed", 1);
        s.loop = Bool(v, path, "loop", true);
        return s;
    }

    // Reads one test of a parameter. The parameter is resolved first, because its type decides
    // which modes are allowed, whether the mode may be left out and whether a threshold is needed.
    AnimatorCondition Condition(const json& v, const std::string& path, const AnimatorController& c) const {
        Object(v, path);
        Keys(v, path, {"parameter", "mode", "threshold"});
        AnimatorCondition k;
        std::string name = String(v, path, "parameter", true);
        k.parameter = c.FindParameter(name);
        if (k.parameter < 0) Fail(Join(path, "parameter"), "unknown parameter '" + name + "'");
        Type type = c.parameters[size_t(k.parameter)].type;
        std::string mode = String(v, path, "mode", false);
        if (mode.empty()) {
            if (type != Type::Bool && type != Type::Trigger)
                Fail(Join(path, "mode"), "missing (a " + std::string(type == Type::Int ? "int" : "float") +
                                             " parameter needs a comparison)");
            // A flag without a mode is tested for being set. Numbers have no such natural test and
            // were refused above.
            mode = "if";
        }
        // One row per mode, with the parameter types it applies to. Floats have no equality test,
        // and a trigger can only be tested for being set.
        struct Known {
            const char* name;
            Mode mode;
            bool onFloat, onInt, onBool, onTrigger;
        } known[] = {{"if", Mode::If, false, false, true, true},
                     {"ifNot", Mode::IfNot, false, false, true, false},
                     {"greater", Mode::Greater, true, true, false, false},
                     {"less", Mode::Less, true, true, false, false},
                     {"equals", Mode::Equals, false, true, false, false},
                     {"notEquals", Mode::NotEquals, false, true, false, false}};
        const Known* m = nullptr;
        for (const Known& kn : known)
            if (mode == kn.name) m = &kn;
        if (!m) Fail(Join(path, "mode"), "unknown mode '" + mode + "'");
        bool fits = type == Type::Float  ? m->onFloat
                    : type == Type::Int  ? m->onInt
                    : type == Type::Bool ? m->onBool
                                         : m->onTrigger;
        if (!fits) Fail(Join(path, "mode"), "mode '" + mode + "' does not apply to parameter '" + name + "'");
        k.mode = m->mode;
        bool numeric = type == Type::Float || type == Type::Int;
        // A threshold is required for numbers and refused for flags, so the fallback of 0 below is
        // reached for flags only.
        if (numeric && !Find(v, "threshold")) Fail(Join(path, "threshold"), "missing");
        if (!numeric && Find(v, "threshold"))
            Fail(Join(path, "threshold"), "only comparisons take a threshold");
        k.threshold = Number(v, path, "threshold", 0);
        return k;
    }

    // Reads one entry and appends one transition per source state. The order of the entries
    // matters: the Animator takes the first one that is ready, apart from trying Any State
    // transitions ahead of the others.
    void Transition(const json& v, const std::string& path, AnimatorController& c) const {
        Object(v, path);
        Keys(v, path, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"});
        AnimatorTransition t;
        const json* to = Find(v, "to");
        if (!to) Fail(Join(path, "to"), "missing");
        t.to = StateRef(*to, Join(path, "to"), c);
        if (const json* e = Find(v, "exitTime")) {
            if (!e->is_number() || e->get<double>() < 0)
                Fail(Join(path, "exitTime"), "expected a number ≥ 0");
            // The flag is separate from the value because 0 is a valid exit time, so the number
            // alone could not show that the field was given.
            t.hasExitTime = true;
            t.exitTime = Float(*e, Join(path, "exitTime"));
        }
        // An absent duration keeps the value AnimatorTransition starts with. A duration of 0 makes
        // the Animator switch at once, without a fade.
        t.duration = Number(v, path, "duration", t.duration);
        if (t.duration < 0) Fail(Join(path, "duration"), "expected seconds ≥ 0");
        t.canTransitionToSelf = Bool(v, path, "canTransitionToSelf", true);
        if (const json* cs = Find(v, "conditions"))
            for (size_t i = 0; i < Array(*cs, Join(path, "conditions")).size(); ++i)
                t.conditions.push_back(Condition((*cs)[i], Index(Join(path, "conditions"), i), c));

        // All sources are gathered before anything is appended. Inside a list "any" is not
        // special, so it fails there as an unknown state.
        std::vector<int> sources;
        const json* from = Find(v, "from");
        if (!from) Fail(Join(path, "from"), "missing");
        if (from->is_string() && from->get<std::string>() == "any")
            sources.push_back(AnimatorTransition::kAnyState);
        else if (from->is_string())
            sources.push_back(StateRef(*from, Join(path, "from"), c));
        else if (from->is_array() && !from->empty())
            for (size_t i = 0; i < from->size(); ++i)
                sources.push_back(StateRef((*from)[i], Index(Join(path, "from"), i), c));
        else
            Fail(Join(path, "from"), "expected a state name, a list of them or \"any\"");

        // A transition that waits for nothing would be taken again in every frame.
        if (t.conditions.empty() && !t.hasExitTime)
            Fail(path, "a transition needs conditions or an exit time");
        // A list becomes separate transitions that differ only in their source: from ["Idle",
        // "Walk"] adds two entries in that order, each with its own copy of the conditions.
        for (int s : sources) {
            t.from = s;
            c.transitions.push_back(t);
        }
    }

    std::string file_;
};

} // namespace

AnimatorControllerPtr ParseAnimatorController(const std::string& text, const std::string& file) {
    json root;
    try {
        root = json::parse(text.data(), text.data() + text.size());
    } catch (const json::exception& e) { // a syntax error, or a number beyond a double (out_of_range)
        std::string what = e.what();
        // The library's messages start with a bracketed tag such as
        // "[json.exception.parse_error.101] ". The text after the first "] " is kept, or the whole
        // message if there is no such tag.
        auto pos = what.find("] ");
        throw std::runtime_error(
            file + ": malformed JSON: " + (pos == std::string::npos ? what : what.substr(pos + 2)));
    }
    // Outside the try block, because errors from Parser already carry the file name and the path.
    return Parser(file).Parse(root);
}

AnimatorControllerPtr LoadAnimatorController(const std::string& file) {
    // Binary mode passes the bytes on unchanged, without newline translation, so positions in
    // syntax errors match the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file + ": file not found");
    std::stringstream ss;
    // An empty file leaves an empty string, which the parser then reports as malformed JSON.
    ss << in.rdbuf();
    return ParseAnimatorController(ss.str(), file);
}

} // namespace rt
