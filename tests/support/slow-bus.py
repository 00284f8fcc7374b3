#!/usr/bin/env python3
"""A session bus that answers every message late, as an overloaded
dbus-daemon does: a relay in front of a real bus that passes what clients
send at once and what the bus sends back only DELAY seconds after it came.
  slow-bus.py LISTEN_SOCKET BUS_SOCKET DELAY
Prints "ready" once it listens; runs until it is ended. With "-" for
LISTEN_SOCKET it serves the one client on its standard input and output (a
socket, as a unixexec: address gives it) and ends with it."""

import asyncio
import socket
import sys

listen_path, bus_path, delay = sys.argv[1], sys.argv[2], float(sys.argv[3])


async def pass_on(reader, writer):
    while data := await reader.read(65536):
        writer.write(data)
        await writer.drain()
    writer.close()


async def pass_back_late(reader, writer):
    # Each block goes out DELAY after it came, in the order it came.
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def send():
        while (item := await queue.get()) is not None:
            due, data = item
            await asyncio.sleep(max(0.0, due - loop.time()))
            writer.write(data)
            await writer.drain()
        writer.close()

    sender = asyncio.create_task(send())
    while data := await reader.read(65536):
        queue.put_nowait((loop.time() + delay, data))
    queue.put_nowait(None)
    await sender


async def serve(client_reader, client_writer):
    try:
        bus_reader, bus_writer = await asyncio.open_unix_connection(bus_path)
    except OSError:
        client_writer.close()
        return
    await asyncio.gather(pass_on(client_reader, bus_writer), pass_back_late(bus_reader, client_writer),
                         return_exceptions=True)


async def main():
    if listen_path == "-":
        reader, writer = await asyncio.open_connection(sock=socket.socket(fileno=0))
        await serve(reader, writer)
        return
    server = await asyncio.start_unix_server(serve, listen_path)
    print("ready", flush=True)
    async with server:
        await server.serve_forever()

asyncio.run(main())
