/* Preloaded into 32-bit Wine when it runs under qemu-user on a kernel without 32-bit support.
 *
 * qemu 7.2 treats the mmap flag MAP_FIXED_NOREPLACE as a hint: instead of failing with EEXIST when the wanted
 * address is taken, it maps elsewhere, and Wine, which relies on the failure, spins and gives up. This mmap
 * restores the flag's meaning: a mapping that did not land at the wanted address is undone and fails with
 * EEXIST. Built without the C library (gcc -m32 -nostdlib -shared -fPIC); syscall and errno are the C
 * library's, found when the process loads it. */

#define VELMORIC_MAP_FIXED_NOREPLACE 0x100000
#define VELMORIC_SYS_MUNMAP 91
#define VELMORIC_SYS_MMAP2 192
#define VELMORIC_EEXIST 17
#define VELMORIC_PAGE_SHIFT 12

extern long syscall(long number, ...);
extern int* __errno_location(void);

void* mmap64(void* address, unsigned long length, int protection, int flags, int fd, long long offset) {
  long mapped = syscall(VELMORIC_SYS_MMAP2, address, length, protection, flags, fd,
                        (unsigned long)(offset >> VELMORIC_PAGE_SHIFT));
  if (mapped == -1) return (void*)-1;
  if ((flags & VELMORIC_MAP_FIXED_NOREPLACE) && (void*)mapped != address) {
    syscall(VELMORIC_SYS_MUNMAP, mapped, length);
    *__errno_location() = VELMORIC_EEXIST;
    return (void*)-1;
  }
  return (void*)mapped;
}

void* mmap(void* address, unsigned long length, int protection, int flags, int fd, long offset) {
  return mmap64(address, length, protection, flags, fd, offset);
}
