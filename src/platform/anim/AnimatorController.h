#pragma once
// An animator controller: the parameters, states and transitions of a character's animation state machine,
// read from a JSON file under content/animators/.
//
//   {
//     "parameters":  [{"name": "Speed", "type": "float", "default": 0}, {"name": "Cut", "type": "trigger"}],
//     "defaultState": "idle",                     // the first state when absent
//     "states":      [{"name": "idle", "clip": "idle", "speed": 1, "loop": true}],
//     "transitions": [{"from": "idle", "to": "run", "duration": 0.15,
//                      "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}]},
//                     {"from": "any", "to": "fall", "conditions": [{"parameter": "Fall"}]},
//                     {"from": ["cut"], "to": "idle", "exitTime": 0.95}]
//   }
//
// Parameter types: "float", "int", "bool", "trigger". Condition modes: "if" (bool true, trigger set; the
// default for bool and trigger), "ifNot" (bool false), "greater", "less" (float, int), "equals", "notEquals"
// (int). A transition: "from" a state, a list of states or "any" (Any State); "to" a state; "duration" the
// cross-fade in seconds (default 0.1); "exitTime" (optional) the source state's normalised time it waits for;
// for "any", "canTransitionToSelf" (default true). Any State transitions are checked first, then the current
// state's, in file order; the first whose conditions all hold is taken, and the triggers it tested are
// consumed. An Any State transition kept from its own target ("canTransitionToSelf": false) spends its
// triggers all the same.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0; ///< ints and bools (0 or 1) as floats
};

struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEquals };
    int parameter = 0; ///< index into the controller's parameters
    Mode mode = Mode::If;
    float threshold = 0;
};

struct AnimatorState {
    std::string name;
    std::string clip; ///< name of the animation clip it plays
    float speed = 1;  ///< playback rate
    bool loop = true; ///< a clip that does not loop holds its last pose
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState; ///< state index, or kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;              ///< normalised time of the source state (1 = the end of its clip)
    float duration = 0.1f;           ///< cross-fade, seconds
    bool canTransitionToSelf = true; ///< an Any State transition may restart the state it leads to
};

struct AnimatorController {
    std::string file;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    /// Index of the parameter or state of that name, or −1.
    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;
};
using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

/// Reads a controller file; throws std::runtime_error("<file>: <json path>: <what>").
AnimatorControllerPtr LoadAnimatorController(const std::string& file);
/// The same from text; `file` names it in errors.
AnimatorControllerPtr ParseAnimatorController(const std::string& text, const std::string& file);

} // namespace rt
