#pragma once
// Token pasting for registration macros (unique static names per line).
#define FB_CONCAT_INNER(a, b) a##b
#define FB_CONCAT(a, b) FB_CONCAT_INNER(a, b)
