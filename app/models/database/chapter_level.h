#pragma once
// The three levels of a course chapter, in the order the app lists them.

namespace kelvanto {

enum class ChapterLevel { basic, moderate, challenging };

}  // namespace kelvanto
