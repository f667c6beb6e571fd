// Reading content/physics.json: layer names, the layer collision matrix and the query conventions.
//
// {
//   "layers": {"Default": 0, "wrapper": 6, ...},          every named layer with its number 0–31
//   "collisions": [["character", "wrapper"], ...],         the pairs of layers that meet; all others do not
//   "cellSize": 2.0, "queriesHitTriggers": true, "queriesHitBackfaces": false
// }

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Layers.h"

namespace rt {

void PhysicsWorld::LoadSettings(const std::string& path) {
    auto fail = [&path](const std::string& what) { throw std::runtime_error(path + ": " + what); };
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot be read");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text.data(), text.data() + text.size());
    } catch (const nlohmann::json::exception& e) { // a syntax error, or a number beyond a double
        fail(std::string("not valid JSON: ") + e.what());
    }
    if (!j.is_object()) fail("must hold a JSON object");
    for (const auto& [key, _] : j.items())
        if (key != "layers" && key != "collisions" && key != "cellSize" && key != "queriesHitTriggers" &&
            key != "queriesHitBackfaces")
            fail("unknown field '" + key + "'");

    std::string names[32];
    if (!j.contains("layers") || !j["layers"].is_object()) fail("layers: must be an object of name: number");
    for (const auto& [name, number] : j["layers"].items()) {
        if (name.empty()) fail("layers: a layer name is empty");
        // Compared as the stored 64-bit value: an int would wrap 4294967299 to 3.
        if (!number.is_number_integer() || number.get<long long>() < 0 || number.get<long long>() > 31)
            fail("layers: " + name + ": must be a whole number 0 to 31");
        int n = int(number.get<long long>());
        if (!names[n].empty())
            fail("layers: " + name + ": number " + std::to_string(n) + " is taken by " + names[n]);
        names[n] = name;
    }
    auto layerOf = [&](const nlohmann::json& v, const std::string& where) {
        if (!v.is_string()) fail(where + ": must be a layer name");
        for (int i = 0; i < 32; ++i)
            if (names[i] == v.get<std::string>()) return i;
        fail(where + ": unknown layer '" + v.get<std::string>() + "'");
        return -1;
    };
    uint32_t meets[32] = {};
    if (j.contains("collisions")) {
        const auto& list = j["collisions"];
        if (!list.is_array()) fail("collisions: must be a list of [layer, layer] pairs");
        for (size_t i = 0; i < list.size(); ++i) {
            std::string where = "collisions[" + std::to_string(i) + "]";
            if (!list[i].is_array() || list[i].size() != 2) fail(where + ": must be a [layer, layer] pair");
            int a = layerOf(list[i][0], where), b = layerOf(list[i][1], where);
            meets[a] |= 1u << b, meets[b] |= 1u << a;
        }
    }
    PhysicsSettings s = settings_;
    if (j.contains("cellSize")) {
        // Bounded so that cell coordinates of any field position stay small integers.
        if (!j["cellSize"].is_number() || !(j["cellSize"].get<double>() > 0) ||
            j["cellSize"].get<double>() > 1e6)
            fail("cellSize: must be a positive number up to 1000000");
        s.cellSize = j["cellSize"].get<float>();
    }
    for (const char* key : {"queriesHitTriggers", "queriesHitBackfaces"})
        if (j.contains(key) && !j[key].is_boolean()) fail(std::string(key) + ": must be true or false");
    s.queriesHitTriggers = j.value("queriesHitTriggers", s.queriesHitTriggers);
    s.queriesHitBackfaces = j.value("queriesHitBackfaces", s.queriesHitBackfaces);

    // Everything checked: apply.
    LayerMask::SetNames(names);
    for (int i = 0; i < 32; ++i)
        meets_[i] = meets[i];
    SetSettings(s);
}

} // namespace rt
