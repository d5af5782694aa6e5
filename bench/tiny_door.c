/* The least a door can do, as the line benchmark's reference: on standard
 * input and output, "tiny_door show FILE" sends the file in big blocks once
 * the caller's first bytes are in (one read), "tiny_door prompt" echoes
 * typed characters (bytes 32 to 126) until Enter, one read and one write a
 * key. */
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

int main(int argc, char** argv) {
  static char buf[65536], out[65536];
  int on = 1, show = argc == 3 && strcmp(argv[1], "show") == 0;
  ssize_t n, i, k;
  setsockopt(1, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (write(1, "ready", 5) != 5 || read(0, buf, show ? sizeof buf : 0) < 0) return 1;
  int fd = show ? open(argv[2], O_RDONLY) : 0;
  while ((n = read(fd, buf, show ? sizeof buf : sizeof buf / 16)) > 0) {
    for (i = k = 0; i < n; ++i) {
      if (show || (buf[i] >= 32 && buf[i] < 127)) out[k++] = buf[i];
      if (!show && buf[i] == '\r') return 0;
    }
    if (k > 0 && write(1, out, (size_t)k) != k) return 1;
  }
  return n < 0;
}
