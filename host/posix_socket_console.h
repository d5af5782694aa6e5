// The operator's console on a Unix-domain socket (DOOR_CONSOLE=socket:PATH):
// the door keeps the operator's screen in a model and serves it to one
// tarvo-console at a time, from any terminal, while the caller notices
// nothing. With nobody attached the console is still there: every operator
// behaviour runs as on a terminal and the model follows it, so that an
// operator who attaches sees the screen as it stands.
//
// The console never holds the door up: the socket is never waited on, and an
// operator's terminal that falls behind misses the steps in between and gets
// the screen as it is once it takes output again. Only the door's own user
// and root may attach or list; a second operator is told who holds the node.
// The shell (F5) runs on a pseudo-terminal of the door's that the attached
// terminal shows and types into.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/key_decoder.h"
#include "console/console_protocol.h"
#include "console/screen_model.h"
#include "display/ansi_console.h"
#include "host/posix_console.h"
#include "host/posix_console_socket.h"

namespace tarvo {

class SocketConsole : public AnsiConsole {
 public:
  // path: the socket, or a folder ending in "/" for node<N>.sock there;
  // setting names it in messages ("DOOR_CONSOLE=socket:/run/tarvo/"); a
  // socket that cannot be listened on is recorded in log too.
  SocketConsole(std::string path, std::string setting, PosixConsole::RefusalLog log);
  // An attached operator is told the door has ended; the socket is removed.
  ~SocketConsole() override;
  SocketConsole(const SocketConsole&) = delete;
  SocketConsole& operator=(const SocketConsole&) = delete;

  // False once listening has failed.
  bool Present() const override { return present_; }
  bool ShowsNow() const override { return present_ && listener_ >= 0; }
  bool OperatorThere() const override { return present_ && operator_.fd >= 0; }
  // Starts listening: the node's number names the socket in a folder.
  void OpenForNode(int node) override;
  std::string PollKey() override;
  bool RunShell() override;
  // Readable when anything on the socket wants the door's attention.
  int InputFd() const override { return present_ ? epoll_ : -1; }
  // Lists, attaches and the operator's frames are taken; keys stay queued.
  void Tend() override;
  int TendFd() const override { return InputFd(); }

  // What --list is told of the node.
  void SetStatusSource(std::function<NodeStatus()> source) { status_ = std::move(source); }
  // The socket's path once listening, else empty.
  const std::string& socketPath() const { return socketPath_; }

 protected:
  void Emit(std::string_view bytes) override;

 private:
  struct Client {
    int fd = -1;
    Peer peer;
    FrameReader reader;
  };

  void Service();
  void Accept();
  void ReadFrom(Client& client, bool isOperator);
  void Answer(Client& client, const Frame& frame);
  void Refuse(Client& client, const std::string& why);
  void TakeOperatorFrame(const Frame& frame);
  void TakeOperatorFrames();
  void Watch(int fd, bool output);
  void Forget(Client& client);
  void DropOperator();
  void Flush();
  void SendToOperator(std::string_view bytes);
  void RelayShell(pid_t shell);
  std::string NodeName() const;

  std::string path_;
  std::string setting_;
  PosixConsole::RefusalLog log_;
  std::string socketPath_;
  ino_t inode_ = 0;
  bool present_ = true;
  int node_ = 0;
  int epoll_ = -1;
  int listener_ = -1;
  std::vector<Client> waiting_;  // connected, hello not yet read
  Client operator_;
  Hello operatorHello_;
  std::string out_;           // bytes for the operator not yet taken
  bool wantsOutput_ = false;  // the operator's socket is watched for room
  bool drawAll_ = false;      // the operator's terminal needs the whole screen
  ScreenModel model_;
  KeyDecoder decoder_{true};
  std::function<NodeStatus()> status_;
  int shellMaster_ = -1;  // while the shell runs
  std::string toShell_;
};

}  // namespace tarvo
