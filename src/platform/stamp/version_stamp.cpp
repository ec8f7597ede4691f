// Linked into every program (CMake target version_stamp): the version of the
// suite, read back from the executable by platform::readVersionStamp. The file
// version keeps the old layout major.minor.0.revision.
#define TUNEKIT_STAMP_TEXT(major, minor, patch)                                                      \
    "TUNEKIT-VERSION-INFO:struc=1.0;file=" #major "." #minor ".0." #patch ";product=" #major "." #minor \
    ".0." #patch ";flags=0;os=0;type=1;subtype=0;"
#define TUNEKIT_STAMP(major, minor, patch) TUNEKIT_STAMP_TEXT(major, minor, patch)

extern "C" {
extern const char tunekit_version_stamp[];
__attribute__((used, retain)) const char tunekit_version_stamp[] =
    TUNEKIT_STAMP(TUNEKIT_VERSION_MAJOR, TUNEKIT_VERSION_MINOR, TUNEKIT_VERSION_PATCH);
}
