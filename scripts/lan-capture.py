#!/usr/bin/env python3
"""Prints the UDP datagrams to the given ports seen on the given network interfaces, one
line each: interface, direction, source, destination and the payload as GBK text.
Reads frames off the interfaces themselves (a packet socket), so it sees what went over
the wire whoever sent or received it. Prints "capturing" once it is listening.

Usage: lan-capture.py SECONDS PORT[,PORT...] INTERFACE [INTERFACE...]   (needs root)
"""
import select
import socket
import struct
import sys
import time

# All protocols: a packet socket bound to one protocol is not shown what this host sends.
ETH_P_ALL = 0x0003
ETHERTYPE_IPV4 = b"\x08\x00"
ETHERNET_HEADER = 14
UDP = 17
PACKET_OUTGOING = 4


def describe(interface, frame, packet_type, ports):
    ip = frame[ETHERNET_HEADER:]
    if frame[12:14] != ETHERTYPE_IPV4 or len(ip) < 20 or ip[9] != UDP:
        return None
    header = (ip[0] & 0x0F) * 4
    if len(ip) < header + 8:
        return None
    source_port, destination_port = struct.unpack("!HH", ip[header:header + 4])
    if destination_port not in ports:
        return None
    text = ip[header + 8:].decode("gbk", "replace")
    direction = "out" if packet_type == PACKET_OUTGOING else "in"
    return (f"{interface} {direction}: {socket.inet_ntoa(ip[12:16])}:{source_port} -> "
            f"{socket.inet_ntoa(ip[16:20])}:{destination_port} {text!r}")


def main():
    seconds = float(sys.argv[1])
    ports = {int(port) for port in sys.argv[2].split(",")}
    sockets = {}
    for interface in sys.argv[3:]:
        packet_socket = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(ETH_P_ALL))
        packet_socket.bind((interface, 0))
        sockets[packet_socket] = interface
    print("capturing", flush=True)
    end = time.monotonic() + seconds
    while (left := end - time.monotonic()) > 0:
        ready, _, _ = select.select(list(sockets), [], [], left)
        for packet_socket in ready:
            frame, address = packet_socket.recvfrom(65535)
            line = describe(sockets[packet_socket], frame, address[2], ports)
            if line:
                print(line, flush=True)


if __name__ == "__main__":
    main()
