"""A server that takes every TCP connection and closes it at once, before a
byte is said: how a port of something that is no Harvex server, or of one
that turns this computer away, looks to a client. Prints "port N" once it
listens on 127.0.0.1; ends when its standard input ends."""

import select
import socket
import sys


def main():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print("port %d" % listener.getsockname()[1], flush=True)
    while True:
        ready, _, _ = select.select([listener, sys.stdin], [], [])
        if sys.stdin in ready and not sys.stdin.readline():
            break
        if listener in ready:
            connection, _ = listener.accept()
            connection.close()
            print("hung up", flush=True)
    listener.close()


if __name__ == "__main__":
    main()
