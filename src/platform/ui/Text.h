#pragma once
// A text label of the UI, drawn in the game's font; '\n' breaks lines.

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace rt {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Text : public Component {
public:
    std::string text;
    /// Height of a line, canvas units.
    float fontSize = 36;
    Rgba color = Rgba::White();
    TextAlignment alignment = TextAlignment::Center;
    /// A dark rim around the letters so they read over the bright field.
    bool outline = true;

    void SetText(std::string t) { text = std::move(t); }

    RT_CLONEABLE(Text)
    Text() = default;
    Text(const Text&) = default;
};

} // namespace rt
