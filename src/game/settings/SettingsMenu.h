#pragma once
// The settings menu of a level: a panel opened by a gear button (on the start panel, in the pause overlay)
// with three switches (sound, haptics, opponents), each shown as its label and state. It also hands the
// stored switches to the services whenever a level scene is built, so they hold from the first frame.

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Transform;
class Text;
} // namespace rt

namespace Orvo {

class SettingsMenu : public rt::Component {
public:
    /// The panel shown while the menu is open (set in the scene; hidden at start).
    rt::Ref<rt::Transform> panel;
    rt::Ref<rt::Text> soundText;
    rt::Ref<rt::Text> hapticsText;
    rt::Ref<rt::Text> opponentsText;

    void Open();
    void Close();
    bool IsOpen() const;
    void ToggleSound();
    void ToggleHaptics();
    /// Flips the stored opponents switch. On the start panel the level is reloaded when the menu closes (as
    /// the start panel's own control reloads it), so the field shows the change and the menu stays open
    /// meanwhile; during play it holds from the next level.
    void ToggleOpponents();

    /// "SOUND: ON" and the like.
    static std::string Label(const char* name, bool on);

    void Awake() override;

private:
    void Refresh();

    bool opponentsChanged_ = false; ///< since the menu opened (flipped back: no change)
};

} // namespace Orvo
