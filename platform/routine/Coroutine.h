#pragma once

// The one place that names the coroutine header: libc++ builds (the browser) only have the
// experimental one.
#if __has_include(<coroutine>)
#include <coroutine>
namespace tl::co
{
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace tl::co
#else
#include <experimental/coroutine>
namespace tl::co
{
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace tl::co
#endif
