#pragma once
// More posts on a level's field: copies of the level's own post template, for tests and benchmarks that
// measure how costs grow with the number of posts.

namespace rt {
class Engine;
}

namespace testkit {

/// Posts in `engine`'s scene.
int PostCount(rt::Engine& engine);
/// Adds posts on a square grid `spacing` apart, centred on the origin, until the scene holds `count` (none
/// when it holds that many already). Needs the level's post generator. Returns how many it added.
int FillPosts(rt::Engine& engine, int count, float spacing = 1.7f);

} // namespace testkit
