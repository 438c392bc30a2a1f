#pragma once

// The toolkit's version text, fixed when the library is built:
// "<major>.<minor>.<patch>+sha.<plug-in revision>.core.sha.<core revision>".
// The revisions are git's short hash of the commit the build saw (both the
// same, since the core and the plug-in share one repository); a build from a
// tree that is not a git checkout shows the placeholder 0000000 instead.

namespace tarno::client
{

// Returns a static text, valid for as long as the module is loaded.
const char* tarnoVersion() noexcept;

} // namespace tarno::client
