#pragma once
// Switches of the Windows stand-in's system side, for tests and drivers.
#include <cstdint>

// Every switch off, the drives root back to QX_DRIVES_ROOT (or its default),
// the current folder back to the Linux working folder.
void qx_sys_reset();

// The folder that holds one folder per drive letter ("C", "D", ...). Empty or
// null: QX_DRIVES_ROOT, else $XDG_CACHE_HOME/qx-drives, $HOME/.cache/qx-drives,
// /tmp/qx-drives-<uid>. Drive C: always exists (its folder is made on use);
// other letters exist while their folder does. Also forgets the current folder.
void qx_sys_set_drives_root(const char* linuxPath);
const char* qx_sys_drives_root();

// Linux path of a Windows path (empty when it cannot be mapped), and the
// Windows name of a Linux path. The returned text lives until the next call.
const char* qx_sys_linux_path(const char* windowsPath);
const char* qx_sys_windows_path(const char* linuxPath);

// A system function or module that GetProcAddress or LoadLibraryA cannot find
// ("PathFileExistsA", "GetDiskFreeSpaceExA", "SHLWAPI.DLL", ...; case ignored).
void qx_sys_set_missing(const char* name, bool missing);
bool qx_sys_is_missing(const char* name);

// Free space reported for a drive, in bytes; negative: the real figure again.
void qx_sys_set_free_space(char drive, int64_t bytes);

// Creating a file or folder whose full Windows path matches the pattern
// ('*' any text, '?' one character, case ignored) fails with access denied.
// Null clears every pattern.
void qx_sys_fail_create(const char* pattern);

// Files opened for writing from now on may write this many more bytes in
// all; the write that crosses the limit is short and later ones write
// nothing (disk full). Negative: no limit.
void qx_sys_set_write_limit(int64_t bytes);

// Files opened for writing from now on report a failure when they are
// closed (their data is written all the same).
void qx_sys_set_close_fails(bool fails);

// Why the last LoadLibraryA failed, as the loader said it.
const char* qx_sys_last_load_error();
