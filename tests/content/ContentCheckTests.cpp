// Every shipped scene, template, configuration asset and material loads, and every template instantiates.

#include <gtest/gtest.h>

#include "platform/assets/Content.h"
#include "platform/runtime/Engine.h"

TEST(Content, EveryFileLoadsAndEveryTemplateInstantiates) {
    rt::Engine engine;
    rt::ContentStore& store = engine.Get<rt::ContentStore>();
    store.SetRoot(LASSOLAND_CONTENT_DIR);
    std::vector<std::string> errors = store.CheckAll();
    std::string all;
    for (const auto& e : errors)
        all += e + "\n";
    EXPECT_TRUE(errors.empty()) << all;
}
