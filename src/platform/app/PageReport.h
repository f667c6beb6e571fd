#pragma once
// What the web page tells its browser checks (`window.lassoland.report()`): the game's clock and state, the
// player's share and ground position (x, z), the joystick, every button and text on screen, and the frames'
// own cost, as one JSON text. Rectangles are CSS pixels from the page's top left, as a browser check's
// fingers and screenshots use them.

#include <string>
#include <vector>

namespace rt {

class Engine;

/// The work of each frame the page showed after its first (milliseconds, measured around the frame).
struct FrameWork {
    std::vector<double> ms;
    double maxMs = 0;
    /// The first frames over 20 ms: game frame number and milliseconds.
    std::vector<std::pair<long long, double>> slow;
    void Add(double frameMs, long long frame);
};

/// The report; `pixelsPerCss` is the canvas's device pixels per CSS pixel.
std::string PageReport(Engine& engine, float pixelsPerCss, const FrameWork& work);

} // namespace rt
