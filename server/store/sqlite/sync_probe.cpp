/*
 * Puts a thin layer between SQLite and the system's default VFS, so that syncs can be counted or
 * made to fail while the rest of the file work goes through unchanged. The constructor registers a
 * VFS whose pAppData leads back to the probe. Open places the default VFS's file object behind a
 * small header that remembers the probe, and the file callbacks step over that header to reach the
 * real object. Of the file callbacks only Sync adds behaviour: it reads the probe's failure flag
 * and raises its counter, both atomic because connections may run on different threads. A probe
 * has to outlive the connections opened through it.
 */
#include "server/store/sqlite/sync_probe.hpp"

#include <stdexcept>

namespace orchard::server {
namespace {

// Our file: our header, then the default VFS's own file object.
struct ProbedFile {
  // Must stay the first member: SQLite handles the object as a plain sqlite3_file, and Probed
  // casts that same pointer back.
  sqlite3_file base;
  SyncProbe* probe;
  // Adding 1 to this skips the whole header, so the real object begins right after it, in the
  // extra bytes that szOsFile asks SQLite to allocate.
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

ProbedFile* Probed(sqlite3_file* file) { return reinterpret_cast<ProbedFile*>(file); }
sqlite3_file* Real(sqlite3_file* file) { return Probed(file)->real(); }
SyncProbe* ProbeOf(sqlite3_vfs* vfs) { return static_cast<SyncProbe*>(vfs->pAppData); }
sqlite3_vfs* RealVfs(sqlite3_vfs* vfs) { return ProbeOf(vfs)->Real(); }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xWrite(Real(f), b, n, o); }
int Truncate(sqlite3_file* f, sqlite3_int64 s) { return Real(f)->pMethods->xTruncate(Real(f), s); }
// The failure flag is checked ahead of the real call, so a forced failure flushes nothing. Writes
// are still forwarded while it is set, which makes a commit fail at its sync and not earlier. An
// error from the real file is passed on uncounted.
int Sync(sqlite3_file* f, int flags) {
  SyncProbe* probe = Probed(f)->probe;
  if (probe->Failing()) return SQLITE_IOERR_FSYNC;
  const int result = Real(f)->pMethods->xSync(Real(f), flags);
  if (result == SQLITE_OK) probe->CountSync();
  return result;
}
int FileSize(sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); }
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckReservedLock(sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); }
int FileControl(sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int p, int s, int e, void volatile** m) { return Real(f)->pMethods->xShmMap(Real(f), p, s, e, m); }
int ShmLock(sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); }
int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); }
int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); }

// The entries are positional and must follow the member order of sqlite3_io_methods. Version 3
// tells SQLite that the shared-memory entries, which WAL needs, and the Fetch pair are present.
const sqlite3_io_methods kProbedMethods = {3,        Close,       Read,        Write,     Truncate,
                                           Sync,     FileSize,    Lock,        Unlock,    CheckReservedLock,
                                           FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock,
                                           ShmBarrier, ShmUnmap,  Fetch,       Unfetch};

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  ProbedFile* probed = Probed(file);
  // Cleared before the real open, so that a failure there leaves no stale pointer for SQLite to
  // call xClose through.
  probed->base.pMethods = nullptr;
  // Kept in the file because Sync is handed the file and not the VFS it was opened with.
  probed->probe = ProbeOf(vfs);
  const int result = RealVfs(vfs)->xOpen(RealVfs(vfs), name, probed->real(), flags, outFlags);
  // SQLite calls xClose whenever pMethods is set, even after a failed open, so set it only when the real
  // file has methods to forward to.
  if (probed->real()->pMethods != nullptr) probed->base.pMethods = &kProbedMethods;
  return result;
}

int Delete(sqlite3_vfs* v, const char* n, int s) { return RealVfs(v)->xDelete(RealVfs(v), n, s); }
int Access(sqlite3_vfs* v, const char* n, int f, int* r) { return RealVfs(v)->xAccess(RealVfs(v), n, f, r); }
int FullPathname(sqlite3_vfs* v, const char* n, int size, char* out) {
  return RealVfs(v)->xFullPathname(RealVfs(v), n, size, out);
}
void* DlOpen(sqlite3_vfs* v, const char* n) { return RealVfs(v)->xDlOpen(RealVfs(v), n); }
void DlError(sqlite3_vfs* v, int n, char* m) { RealVfs(v)->xDlError(RealVfs(v), n, m); }
void (*DlSym(sqlite3_vfs* v, void* h, const char* s))(void) { return RealVfs(v)->xDlSym(RealVfs(v), h, s); }
void DlClose(sqlite3_vfs* v, void* h) { RealVfs(v)->xDlClose(RealVfs(v), h); }
int Randomness(sqlite3_vfs* v, int n, char* out) { return RealVfs(v)->xRandomness(RealVfs(v), n, out); }
int Sleep(sqlite3_vfs* v, int micro) { return RealVfs(v)->xSleep(RealVfs(v), micro); }
int CurrentTime(sqlite3_vfs* v, double* t) { return RealVfs(v)->xCurrentTime(RealVfs(v), t); }
int GetLastError(sqlite3_vfs* v, int n, char* m) { return RealVfs(v)->xGetLastError(RealVfs(v), n, m); }
int CurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* t) { return RealVfs(v)->xCurrentTimeInt64(RealVfs(v), t); }

// Gives each probe its own VFS name, as SQLite finds a VFS by name. It is atomic so that probes
// built on different threads still get different numbers; the first is "orchard-sync-0".
std::atomic<int> nextProbeNumber{0};

}  // namespace

SyncProbe::SyncProbe() : name_("orchard-sync-" + std::to_string(nextProbeNumber++)), real_(sqlite3_vfs_find(nullptr)) {
  // Version 2 is the first with xCurrentTimeInt64, which CurrentTimeInt64 forwards to.
  if (real_ == nullptr || real_->iVersion < 2) throw std::runtime_error("sqlite: no usable default VFS");
  // Stating version 2 keeps SQLite away from the system-call members of version 3, which stay null
  // here.
  vfs_.iVersion = 2;
  // SQLite allocates this many bytes per file: the header and the real object together. With a
  // 16-byte header and a real object of 120 bytes that is 136, and the real one starts at byte 16.
  vfs_.szOsFile = static_cast<int>(sizeof(ProbedFile)) + real_->szOsFile;
  vfs_.mxPathname = real_->mxPathname;
  // SQLite keeps this pointer and the address of vfs_, so neither name_ nor the probe may change
  // or move while registered.
  vfs_.zName = name_.c_str();
  vfs_.pAppData = this;
  vfs_.xOpen = Open;
  vfs_.xDelete = Delete;
  vfs_.xAccess = Access;
  vfs_.xFullPathname = FullPathname;
  vfs_.xDlOpen = DlOpen;
  vfs_.xDlError = DlError;
  vfs_.xDlSym = DlSym;
  vfs_.xDlClose = DlClose;
  vfs_.xRandomness = Randomness;
  vfs_.xSleep = Sleep;
  vfs_.xCurrentTime = CurrentTime;
  vfs_.xGetLastError = GetLastError;
  vfs_.xCurrentTimeInt64 = CurrentTimeInt64;
  // The 0 registers it without making it the default, so a later probe's sqlite3_vfs_find(nullptr)
  // still finds the system's VFS and does not stack on this one.
  if (sqlite3_vfs_register(&vfs_, 0) != SQLITE_OK) throw std::runtime_error("sqlite: cannot register " + name_);
}

// Open files point to this probe, so their connections must be closed first. SqliteStore gets that
// order by declaring its probes ahead of its connections, since members are destroyed in reverse.
SyncProbe::~SyncProbe() { sqlite3_vfs_unregister(&vfs_); }

}  // namespace orchard::server
