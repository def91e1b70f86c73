/*
 * Registers an SQLite VFS in front of the default one that refuses chosen operations and passes
 * the rest on. SQLite calls Open here, which opens the real file behind a wrapper; later calls on
 * that file arrive through kMethods and are forwarded to the inner file. The flags are read during
 * the calls, so `full` acts at once on files already open, while `readOnly` affects opens and
 * deletions made after it is set. `real` and `faulty` are shared by the whole process, so one
 * FaultyFiles object may live at a time.
 */
#include "platform/store/tests/faulty_files.hpp"

#include <sqlite3.h>

#include <cstring>

namespace orchard::testing {
namespace {

sqlite3_vfs* real = nullptr;
sqlite3_vfs faulty{};

// Each file opened through the faulty layer: its methods first, then the real file it forwards to.
struct FaultyFile {
  // SQLite sees only this member, and Inner casts the same pointer back to FaultyFile, so it has
  // to stay first.
  sqlite3_file base;
  sqlite3_file* inner;
};

sqlite3_file* Inner(sqlite3_file* file) { return reinterpret_cast<FaultyFile*>(file)->inner; }

int Close(sqlite3_file* file) {
  sqlite3_file* inner = Inner(file);
  // The real file closes before its memory is freed, and its result is kept so SQLite still learns
  // of a failed close. Only the inner block is freed here; SQLite owns the wrapper.
  const int code = inner->pMethods ? inner->pMethods->xClose(inner) : SQLITE_OK;
  sqlite3_free(inner);
  return code;
}
int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
  return Inner(f)->pMethods->xRead(Inner(f), data, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  // Fails before anything reaches the real file, so a refused write leaves no partial data behind.
  if (FaultyFiles::full) return SQLITE_FULL;
  return Inner(f)->pMethods->xWrite(Inner(f), data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Inner(f)->pMethods->xTruncate(Inner(f), size); }
int Sync(sqlite3_file* f, int flags) { return Inner(f)->pMethods->xSync(Inner(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Inner(f)->pMethods->xFileSize(Inner(f), size); }
int Lock(sqlite3_file* f, int level) { return Inner(f)->pMethods->xLock(Inner(f), level); }
int Unlock(sqlite3_file* f, int level) { return Inner(f)->pMethods->xUnlock(Inner(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Inner(f)->pMethods->xCheckReservedLock(Inner(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) {
  // Growing a file ahead of its writes is a write too.
  if (FaultyFiles::full && op == SQLITE_FCNTL_SIZE_HINT) return SQLITE_FULL;
  return Inner(f)->pMethods->xFileControl(Inner(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  // Only a call that may enlarge the shared WAL index needs space; mapping a region that already
  // exists still works on a full disk.
  if (FaultyFiles::full && extend) return SQLITE_FULL;
  return Inner(f)->pMethods->xShmMap(Inner(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Inner(f)->pMethods->xShmLock(Inner(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Inner(f)->pMethods->xShmUnmap(Inner(f), deleteFlag); }

// Version 2: no memory-mapped reads, so every byte goes through Read and Write above.
const sqlite3_io_methods kMethods = {2,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     nullptr,
                                     nullptr};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* faultyFile = reinterpret_cast<FaultyFile*>(file);
  // SQLite calls xClose after a failed open only when pMethods is set. Keeping it null until the
  // real open succeeds stops Close from running on an inner file that was never opened or is
  // already freed.
  faultyFile->base.pMethods = nullptr;
  const bool journal = (flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_TEMP_JOURNAL)) != 0;
  if (FaultyFiles::readOnly && journal) return SQLITE_CANTOPEN;
  if (FaultyFiles::readOnly && (flags & SQLITE_OPEN_MAIN_DB)) {
    // An open asking for READWRITE and CREATE becomes a plain READONLY one, so an existing
    // database opens for reading and a missing one fails instead of being created.
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  faultyFile->inner = static_cast<sqlite3_file*>(sqlite3_malloc(real->szOsFile));
  if (faultyFile->inner == nullptr) return SQLITE_NOMEM;
  std::memset(faultyFile->inner, 0, static_cast<std::size_t>(real->szOsFile));
  // The real layer fills outFlags from the changed flags, which is how SQLite finds out that it
  // got a read-only database.
  const int code = real->xOpen(real, name, faultyFile->inner, flags, outFlags);
  if (code != SQLITE_OK) {
    sqlite3_free(faultyFile->inner);
    return code;
  }
  faultyFile->base.pMethods = &kMethods;
  return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  // Removing a file changes its folder, which a read-only folder refuses; a full disk does not, so
  // `full` plays no part here.
  if (FaultyFiles::readOnly) return SQLITE_IOERR_DELETE;
  return real->xDelete(real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return real->xAccess(real, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return real->xFullPathname(real, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return real->xDlOpen(real, name); }
void DlError(sqlite3_vfs*, int size, char* out) { real->xDlError(real, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return real->xDlSym(real, handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { real->xDlClose(real, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return real->xRandomness(real, size, out); }
int Sleep(sqlite3_vfs*, int micro) { return real->xSleep(real, micro); }
int CurrentTime(sqlite3_vfs*, double* out) { return real->xCurrentTime(real, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return real->xGetLastError(real, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return real->xCurrentTimeInt64(real, out); }

}  // namespace

std::atomic<bool> FaultyFiles::readOnly{false};
std::atomic<bool> FaultyFiles::full{false};

FaultyFiles::FaultyFiles() {
  sqlite3_initialize();
  // The default has to be looked up before the faulty layer is registered as default below;
  // otherwise `real` would point at `faulty` and the forwarding would call itself.
  real = sqlite3_vfs_find(nullptr);
  faulty = sqlite3_vfs{};
  faulty.iVersion = 2;
  // SQLite allocates this many bytes for a file and hands them to Open. The wrapper holds only a
  // pointer to the real file, whose own larger block Open allocates.
  faulty.szOsFile = static_cast<int>(sizeof(FaultyFile));
  faulty.mxPathname = real->mxPathname;
  faulty.zName = "orchard-faulty";
  faulty.xOpen = Open;
  faulty.xDelete = Delete;
  faulty.xAccess = Access;
  faulty.xFullPathname = FullPathname;
  faulty.xDlOpen = DlOpen;
  faulty.xDlError = DlError;
  faulty.xDlSym = DlSym;
  faulty.xDlClose = DlClose;
  faulty.xRandomness = Randomness;
  faulty.xSleep = Sleep;
  faulty.xCurrentTime = CurrentTime;
  faulty.xGetLastError = GetLastError;
  faulty.xCurrentTimeInt64 = CurrentTimeInt64;
  // The 1 makes it the default, so connections opened without naming a VFS use it. Connections
  // opened earlier keep the layer they started with.
  sqlite3_vfs_register(&faulty, 1);
}

FaultyFiles::~FaultyFiles() {
  sqlite3_vfs_unregister(&faulty);
  // The flags are static and outlive the object, so they are cleared here even when a test ends
  // before mending its writes.
  readOnly = false;
  full = false;
}

}  // namespace orchard::testing
