#pragma once
// The state dump: everything a QA script may want to check after a headless
// run, as one JSON document. Its field names are a contract.
#include <nlohmann/json.hpp>

namespace fb {

class Engine;

nlohmann::json dumpState(Engine& engine);

}  // namespace fb
