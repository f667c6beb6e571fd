#pragma once
// Debug lines of the services, on stderr only while LASSOLAND_DEBUG is set (and not "0").

namespace rt {

bool ServicesDebugLogging();
/// One line "lassoland: <text>" when debug logging is on.
void ServicesDebugLine(const char* text);

} // namespace rt
