#pragma once

namespace quorvale {

// One component the application ships, as its Debian copyright file describes it.
struct ShippedLicense {
    const char *name;
    const char *package;
    const char *version;
    const char *licenses; // the licence names, comma-separated
    const char *text;     // the whole copyright file
};

// Generated when building (components.txt).
extern const ShippedLicense kShippedLicenses[];
extern const int kShippedLicenseCount;

} // namespace quorvale
