"""The loop the test peers share: listen on a loopback port, say which, then
carry out the command lines the test writes to standard input until it closes
them or a command says to stop."""

import asyncio
import sys


async def serve_commands(peer, port=0):
    """`peer` has serve(reader, writer) for connections, say(*words) for the
    lines the test reads, and command(line) that returns False to stop."""
    server = await asyncio.start_server(peer.serve, "127.0.0.1", port)
    peer.say("port", server.sockets[0].getsockname()[1])
    loop = asyncio.get_running_loop()
    reader = asyncio.StreamReader()
    await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(reader), sys.stdin)
    while True:
        line = await reader.readline()
        if not line:
            break
        try:
            if not await peer.command(line.decode()):
                break
        except (ValueError, IndexError, ConnectionError) as exc:
            peer.say("error", type(exc).__name__, exc)
    server.close()
