/*
 * Tests physics settings from both sides. One test reads layer numbers, masks and collision pairs
 * from a ready TestWorld. The other writes bad settings texts, one after another, to a single
 * temporary path, loads each into a new engine and looks for an expected fragment in the exception
 * text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "common/TestWorld.h"
#include "platform/runtime/Layers.h"

using namespace rt;

TEST(PhysicsSettings, ProjectFileNamesLayersAndMatrix) {
    testkit::TestWorld w(true);
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 11);
    EXPECT_EQ(LayerMask::NameToLayer("RayMesh"), 13);
    // A mask holds one bit per layer, so 64 is 1 << 6: wrapper is layer 6, which the next check
    // pairs with layer 7.
    EXPECT_EQ(LayerMask::GetMask({"wrapper"}), 64);
    EXPECT_TRUE(w.physics.LayersMeet(7, 6));
    EXPECT_TRUE(w.physics.LayersMeet(11, 7));
    EXPECT_TRUE(w.physics.LayersMeet(9, 8));
    EXPECT_FALSE(w.physics.LayersMeet(7, 12)) << "characters are not blocked by area objects";
    EXPECT_FALSE(w.physics.LayersMeet(7, 0));
    EXPECT_FALSE(w.physics.LayersMeet(7, 8));
}

TEST(PhysicsSettings, BadFilesGiveOneClearMessage) {
    // The two huge layer numbers are 2^32 + 3 and -2^32 + 3. Narrowed to 32 bits before the range
    // check, both would pass as layer 3.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{", "not valid JSON"},
        {R"({"layers": {"a": 40}})", "layers: a: must be a whole number 0 to 31"},
        {R"({"layers": {"a": 3, "b": 3}})", "number 3 is taken by a"},
        {R"({"layers": {"a": 3}, "collisions": [["a", "zz"]]})", "collisions[0]: unknown layer 'zz'"},
        {R"({"layers": {"a": 3}, "colisions": []})", "unknown field 'colisions'"},
        {R"({"layers": {"a": 3}, "cellSize": -1})", "cellSize: must be a positive number up to 1000000"},
        // Numbers beyond a double, or beyond what a cell size can be.
        {R"({"layers": {"a": 3}, "cellSize": 1e390})", "not valid JSON"},
        {R"({"layers": {"a": 3}, "cellSize": 1e300})", "cellSize: must be a positive number up to 1000000"},
        {R"({"layers": {"a": 1e400}})", "not valid JSON"},
        {R"({"layers": {"a": 4294967299}})", "layers: a: must be a whole number 0 to 31"},
        {R"({"layers": {"a": -4294967293}})", "layers: a: must be a whole number 0 to 31"},
    };
    std::string path = testing::TempDir() + "/physics_bad.json";
    for (const auto& c : cases) {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // LoadSettings opens it. Opening also truncates the previous case's text.
        std::ofstream(path) << c.text;
        rt::Engine e;
        try {
            e.Get<PhysicsWorld>().LoadSettings(path);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const std::runtime_error& err) {
            std::string m = err.what();
            // Searching backwards from position 0 can match only at the very start, so this
            // demands the path as a prefix.
            EXPECT_EQ(m.rfind(path + ": ", 0), 0u) << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
        }
    }
    std::remove(path.c_str());
    rt::Engine e;
    EXPECT_THROW(e.Get<PhysicsWorld>().LoadSettings("/nonexistent/physics.json"), std::runtime_error);
}
