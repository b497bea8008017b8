/* The serial limit of extraction on this machine: plain C loops that do only what extraction
 * must do for each entry of the archive (read, decrypt, inflate, CRC-32, write the file), one entry
 * after another on one thread, with large buffers and no abstraction in between. The benchmark
 * runs it beside zipextract and unzip on the same archive.
 *
 *   seriallimit <archive> <folder> [password]
 *
 * Classic ZIP only (no ZIP64), stored and deflated entries, traditional encryption; offsets as
 * the end record gives them (an appended archive must have had them adjusted, as zip -A does).
 */
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

enum { BLOCK = 256 * 1024 };

static const z_crc_t *table;

static uint32_t get16(const unsigned char *p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8); }
static uint32_t get32(const unsigned char *p) { return get16(p) | (get16(p + 2) << 16); }

static void fail(const char *what, const char *name) {
  fprintf(stderr, "seriallimit: %s%s%s\n", what, name ? ": " : "", name ? name : "");
  exit(1);
}

static void readAt(int fd, uint64_t offset, void *buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = pread(fd, (char *)buffer + done, count - done, (off_t)(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("cannot read the archive", NULL);
    done += (size_t)n;
  }
}

struct keys {
  uint32_t k0, k1, k2;
};

static void update(struct keys *k, unsigned char plain) {
  k->k0 = table[(k->k0 ^ plain) & 0xFF] ^ (k->k0 >> 8);
  k->k1 = (k->k1 + (k->k0 & 0xFF)) * 134775813u + 1u;
  k->k2 = table[(k->k2 ^ (k->k1 >> 24)) & 0xFF] ^ (k->k2 >> 8);
}

static void decrypt(struct keys *keys, unsigned char *p, size_t n) {
  struct keys k = *keys;
  for (size_t i = 0; i < n; ++i) {
    uint32_t t = (k.k2 & 0xFFFF) | 2;
    unsigned char plain = p[i] ^ (unsigned char)((t * (t ^ 1)) >> 8);
    update(&k, plain);
    p[i] = plain;
  }
  *keys = k;
}

/* Creates every folder of the path in front of its last component. */
static void makeParents(char *path) {
  for (char *slash = strchr(path + 1, '/'); slash != NULL; slash = strchr(slash + 1, '/')) {
    *slash = '\0';
    if (mkdir(path, 0777) != 0 && errno != EEXIST) fail("cannot create a folder", path);
    *slash = '/';
  }
}

static void writeAll(int fd, const unsigned char *p, size_t n, const char *name) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) fail("cannot write", name);
    p += w;
    n -= (size_t)w;
  }
}

int main(int argc, char **argv) {
  if (argc < 3 || argc > 4) {
    fprintf(stderr, "usage: seriallimit <archive> <folder> [password]\n");
    return 2;
  }
  const char *password = argc == 4 ? argv[3] : "";
  table = get_crc_table();
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0) fail("cannot open", argv[1]);
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size < 22) fail("not an archive", argv[1]);

  /* The end record: at the end, or within the last 64 KiB (a comment). */
  size_t tail = st.st_size < 65536 + 22 ? (size_t)st.st_size : 65536 + 22;
  unsigned char *end = malloc(tail);
  readAt(fd, (uint64_t)st.st_size - tail, end, tail);
  long at = (long)tail - 22;
  while (at >= 0 && get32(end + at) != 0x06054b50) --at;
  if (at < 0) fail("no end record", argv[1]);
  uint32_t count = get16(end + at + 10), size = get32(end + at + 12), offset = get32(end + at + 16);
  unsigned char *directory = malloc(size);
  readAt(fd, offset, directory, size);

  unsigned char *in = malloc(BLOCK), *out = malloc(BLOCK);
  size_t folderLength = strlen(argv[2]);
  char path[8192];
  z_stream z;
  memset(&z, 0, sizeof z);
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) fail("zlib", NULL);
  unsigned files = 0;
  const unsigned char *record = directory;
  for (uint32_t i = 0; i < count; ++i) {
    if (get32(record) != 0x02014b50) fail("bad directory", argv[1]);
    uint32_t flags = get16(record + 8), method = get16(record + 10), crc = get32(record + 16);
    uint32_t compressed = get32(record + 20), uncompressed = get32(record + 24);
    uint32_t nameLength = get16(record + 28), local = get32(record + 42);
    if (folderLength + 1 + nameLength >= sizeof path) fail("name too long", NULL);
    memcpy(path, argv[2], folderLength);
    path[folderLength] = '/';
    memcpy(path + folderLength + 1, record + 46, nameLength);
    path[folderLength + 1 + nameLength] = '\0';
    record += 46 + nameLength + get16(record + 30) + get16(record + 32);
    makeParents(path);
    if (path[folderLength + nameLength] == '/') continue; /* a folder */

    unsigned char header[30];
    readAt(fd, local, header, 30);
    uint64_t position = (uint64_t)local + 30 + get16(header + 26) + get16(header + 28);
    struct keys keys = {0x12345678, 0x23456789, 0x34567890};
    if (flags & 1) {
      for (const char *p = password; *p; ++p) update(&keys, (unsigned char)*p);
      unsigned char check[12];
      readAt(fd, position, check, 12);
      decrypt(&keys, check, 12);
      /* With a data descriptor the check byte is the high byte of the time, else of the CRC. */
      if (check[11] != (unsigned char)((flags & 8) ? get16(header + 10) >> 8 : crc >> 24)) fail("bad password", path);
      position += 12;
      compressed -= 12;
    }
    int outFd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (outFd < 0) fail("cannot create", path);
    uint32_t sum = crc32(0, Z_NULL, 0), written = 0;
    if (method == 0) {
      while (compressed > 0) {
        uint32_t n = compressed < BLOCK ? compressed : BLOCK;
        readAt(fd, position, in, n);
        if (flags & 1) decrypt(&keys, in, n);
        position += n;
        compressed -= n;
        sum = crc32(sum, in, n);
        writeAll(outFd, in, n, path);
        written += n;
      }
    } else {
      inflateReset(&z);
      int code = Z_OK;
      while (code != Z_STREAM_END) {
        if (z.avail_in == 0) {
          if (compressed == 0) fail("truncated data", path);
          uint32_t n = compressed < BLOCK ? compressed : BLOCK;
          readAt(fd, position, in, n);
          if (flags & 1) decrypt(&keys, in, n);
          position += n;
          compressed -= n;
          z.next_in = in;
          z.avail_in = n;
        }
        z.next_out = out;
        z.avail_out = BLOCK;
        code = inflate(&z, Z_NO_FLUSH);
        if (code != Z_OK && code != Z_STREAM_END) fail("corrupt data", path);
        uInt produced = BLOCK - z.avail_out;
        sum = crc32(sum, out, produced);
        writeAll(outFd, out, produced, path);
        written += produced;
      }
      z.avail_in = 0;
    }
    close(outFd);
    if (sum != crc || written != uncompressed) fail("CRC or size mismatch", path);
    ++files;
  }
  inflateEnd(&z);
  printf("%u files extracted\n", files);
  return 0;
}
