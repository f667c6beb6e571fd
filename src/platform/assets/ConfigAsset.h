#pragma once
// Base of configuration assets: shared, read-only data loaded from content/config/<id>.json by type name.

#include <string>

namespace rt {

class ContentReader;

class ConfigAsset {
public:
    virtual ~ConfigAsset() = default;
    /// Content id ("layouts/rings").
    std::string id;
    /// Reads the asset's fields; the registered loader calls it.
    virtual void Read(ContentReader&) {}
};

} // namespace rt
