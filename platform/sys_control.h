#pragma once
// Switches of the Windows stand-in's system side, for tests and drivers.
#include <cstdint>

// Every switch off, the drives root back to QX_DRIVES_ROOT (or its default),
// the current folder back to the Linux working folder; started processes,
// shell allocations and COM entries forgotten; the program runs again from
// its own file.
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

// Moving a file or folder whose full Windows path matches the pattern (as
// above) fails with access denied; moves of other files still work, so a
// test can fail a replacement while the old file is put back. Null clears
// every pattern.
void qx_sys_fail_move_from(const char* pattern);

// Files opened for writing from now on may write this many more bytes in
// all; the write that crosses the limit is short and later ones write
// nothing (disk full). Negative: no limit.
void qx_sys_set_write_limit(int64_t bytes);

// Files opened for writing from now on report a failure when they are
// closed (their data is written all the same).
void qx_sys_set_close_fails(bool fails);

// The processors GetSystemInfo reports, from any thread: a count from 1, as
// a machine with that many would (it may exceed the real ones); 0: the
// processors this Linux process may run on.
void qx_sys_set_processor_count(uint32_t count);

// Why the last LoadLibraryA failed, as the loader said it.
const char* qx_sys_last_load_error();

// ---- Registry ----

// The Linux path of the registry's file (RegistryStore.h gives its format).
const char* qx_sys_registry_file();
// What was wrong with the registry file when a call last failed with
// ERROR_BADDB ("" before any).
const char* qx_sys_registry_problem();
// RegDeleteKeyA of a key whose full name ("HKEY_LOCAL_MACHINE\SOFTWARE\x")
// matches the pattern fails with access denied. Null clears every pattern.
void qx_sys_deny_registry_delete(const char* pattern);
// Key handles opened and not yet closed.
long qx_sys_registry_open_keys();

// ---- Shell and COM ----

// Blocks of the shell's allocator not yet freed (item id lists, ...).
long qx_sys_shell_blocks();
// SHGetMalloc references not yet released.
long qx_sys_shell_allocator_references();
// Shell link objects alive.
long qx_sys_com_objects();
// CoInitialize calls not yet balanced by CoUninitialize.
int qx_sys_com_entries();

// ---- The program and the processes it starts (win_process.h) ----

// The program in this process now runs from that module file (a Windows
// path): GetModuleFileNameA(NULL) answers it and the file is locked until
// qx_sys_end_program. Null or "": the main module's own file.
void qx_sys_start_program(const char* windowsPath);
// The program has exited: its module file is free, and every batch it
// started and resumed runs now, in the order started. Answers how many ran.
// The stand-in calls it itself when a Linux process exits normally.
int qx_sys_end_program();
// Statements a batch run may execute before it is stopped (default 100000).
void qx_sys_set_batch_statement_cap(uint64_t statements);
