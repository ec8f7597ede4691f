#pragma once
// Root reads, writes and lists everything whatever its mode, so a test of a
// file or folder this user may not read, run as root, would prove nothing.
// While a PermissionChecks lives, the calling thread gives up that override
// (the capabilities CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, taken out of its
// effective set and put back after), so modes count for it as for any user.
// A child process forked meanwhile keeps the checks.
namespace testing_support {

class PermissionChecks {
public:
    PermissionChecks();
    ~PermissionChecks();
    PermissionChecks(const PermissionChecks &) = delete;
    PermissionChecks &operator=(const PermissionChecks &) = delete;

    // Whether modes now count for this thread: the override was given up,
    // or the thread never had it.
    bool active() const { return active_; }

private:
    bool active_ = false;
    bool restore_ = false;
    unsigned saved_[2] = {0, 0};
};

} // namespace testing_support
