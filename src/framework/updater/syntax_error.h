#pragma once

// Why a text the updater reads is not in its format.

#include "base/result.h"

namespace kov::updater {

enum class Syntax { Version, DateTime };
// The text names the first thing that is wrong.
using SyntaxError = Error<Syntax>;

}  // namespace kov::updater
