/*
 * Clears two capability bits of the calling thread through the raw capget and capset calls, and
 * puts the saved effective words back on destruction, which therefore has to happen on the same
 * thread.
 */
#include "support/permission_checks.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing_support {
namespace {

// Both numbers are below 32, so their bits lie in data[0].
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool capabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

PermissionChecks::PermissionChecks()
{
    __user_cap_data_struct data[2] = {};
    if (!capabilities(data))
        return;
    saved_[0] = data[0].effective;
    saved_[1] = data[1].effective;
    if (!(data[0].effective & kOverrides)) {
        active_ = true;
        return;
    }
    // The permitted set is left alone; without it the destructor could not raise the bits again.
    data[0].effective &= ~kOverrides;
    active_ = restore_ = setCapabilities(data);
}

PermissionChecks::~PermissionChecks()
{
    if (!restore_)
        return;
    __user_cap_data_struct data[2] = {};
    if (!capabilities(data))
        return;
    data[0].effective = saved_[0];
    data[1].effective = saved_[1];
    setCapabilities(data);
}

} // namespace testing_support
