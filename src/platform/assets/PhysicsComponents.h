#pragma once

namespace rt {

/// True once the collision module's component loaders are registered. Referencing it keeps their object
/// file in a program that links the asset library as a plain static library.
extern const bool physicsComponentsRegistered;

} // namespace rt
