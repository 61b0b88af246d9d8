#!/usr/bin/env bash
# A real LAN on one machine. Two network namespaces joined by a veth pair: the PC program
# (driven by lan_pc, offscreen) in one, dozozadur-phone in the other, both on the
# protocol's defaults (listening on every address, finding each other by broadcast).
# Shows discovery, connection, a listing, an upload and a download across them, with the
# discovery datagrams captured on the wire. Then the PC alone with two interfaces on two
# subnets: each announcement must carry the address of the interface it leaves by.
#
# Nothing can leave: the namespaces hold only their loopback and the veth ends, have no
# default route, and the veth pairs are created inside them, never on the machine's own
# network. The script checks this before each run and compares the veth counters after.
#
# Runs as root; exits 77 (skipped) without root, `ip netns` or python3. Every step is
# bounded by a timeout; the namespaces and files go whatever way it ends.
# Usage: scripts/lan-check.sh LAN_PC DOZOZADUR_PHONE
set -euo pipefail

skip() {
    echo "skipped: $*"
    exit 77
}
[[ $(id -u) -eq 0 ]] || skip "needs root"
command -v ip >/dev/null && ip netns list >/dev/null 2>&1 || skip "ip netns is not available"
command -v python3 >/dev/null || skip "python3 (the datagram capture) is not available"
[[ $# -eq 2 ]] || { echo "usage: $0 LAN_PC DOZOZADUR_PHONE" >&2; exit 2; }

lan_pc=$(realpath "$1")
phone_program=$(realpath "$2")
capture="$(dirname "$(realpath "$0")")/lan-capture.py"
port_base=6200
search_port=$port_base
announce_port=$((port_base + 3))
# Each program and wait is bounded, so a whole run stays well under a minute.
step_seconds=15

tag="dz$$"
namespaces=()
pids=()
work=$(mktemp -d)
stop_background() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    pids=()
}
cleanup() {
    stop_background
    for ns in "${namespaces[@]}"; do
        ip netns del "$ns" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Namespaces left by a run that was killed outright (its process is gone) go first.
for ns in $(ip netns list | sed -nE 's/^(dz([0-9]+)-[a-z0-9]+).*/\1 \2/p' | awk '{ print $1 ":" $2 }'); do
    kill -0 "${ns#*:}" 2>/dev/null || ip netns del "${ns%:*}" 2>/dev/null || true
done

# Subnets of the private range 172.16.0.0/12, spelled by their octets so the script
# holds no address of a real network.
subnet() {
    printf '%d.%d.%d' $((0xac)) 31 "$1"
}

# The limited broadcast address, where a phone's search goes.
all_hosts() {
    printf '%d.%d.%d.%d' $((0xff)) $((0xff)) $((0xff)) $((0xff))
}

fail() {
    echo "FAILED: $*"
    exit 1
}

new_namespace() {
    ip netns add "$1"
    namespaces+=("$1")
    ip -n "$1" link set lo up
    # The protocol is IPv4; without IPv6 the links send nothing of their own accord, so
    # the counters below count only what the programs sent.
    ip netns exec "$1" sh -c 'for knob in /proc/sys/net/ipv6/conf/all/disable_ipv6 \
        /proc/sys/net/ipv6/conf/default/disable_ipv6; do [ ! -e "$knob" ] || echo 1 >"$knob"; done'
}


# join NS_A IF_A NS_B IF_B N: a veth pair between the two namespaces on subnet N, with
# host 1 on the A end and host 2 on the B end.
join() {
    ip link add "$2" netns "$1" type veth peer name "$4" netns "$3"
    ip -n "$1" addr add "$(subnet "$5").1/24" broadcast + dev "$2"
    ip -n "$3" addr add "$(subnet "$5").2/24" broadcast + dev "$4"
    ip -n "$1" link set "$2" up
    ip -n "$3" link set "$4" up
}

# The namespace may hold only its loopback and our veth ends, have no default route, and
# route only onto those links.
check_sealed() {
    local ns=$1
    shift
    local links expected
    links=$(ip -n "$ns" -o link show | awk -F': ' '{ sub(/@.*/, "", $2); print $2 }' | sort | tr '\n' ' ')
    expected=$(printf '%s\n' lo "$@" | sort | tr '\n' ' ')
    [[ $links == "$expected" ]] || fail "namespace $ns has links [$links], expected [$expected]"
    [[ -z $(ip -n "$ns" route show default) ]] || fail "namespace $ns has a default route"
    local dev
    for dev in $(ip -n "$ns" -o route show table all | sed -nE 's/.* dev ([^ ]+).*/\1/p' | sort -u); do
        [[ " $expected " == *" $dev "* ]] || fail "namespace $ns routes onto $dev"
    done
    echo "sealed: $ns holds only [$links], has no default route and routes onto nothing else"
}

packets() { # NS IF rx|tx
    ip -n "$1" -s link show "$2" | awk -v want="$3" '/RX:/ { getline; rx = $2 } /TX:/ { getline; tx = $2 }
        END { print (want == "rx" ? rx : tx) }'
}

# Counters of a veth pair: every packet one end sent, the other received. A packet is
# counted as received a moment after it was sent, so they are read until they settle.
check_pair_counters() {
    local a_tx a_rx b_tx b_rx
    for _ in $(seq 30); do
        a_tx=$(packets "$1" "$2" tx)
        a_rx=$(packets "$1" "$2" rx)
        b_tx=$(packets "$3" "$4" tx)
        b_rx=$(packets "$3" "$4" rx)
        if [[ $a_tx -eq $b_rx && $b_tx -eq $a_rx ]]; then
            echo "counters: $2 sent $a_tx and received $a_rx packets, $4 the other way round"
            return
        fi
        sleep 0.1
    done
    fail "the veth ends disagree: $2 sent $a_tx received $a_rx; $4 sent $b_tx received $b_rx"
}

in_ns() { # NS COMMAND...: with the loopback pin lifted, inside the namespace only
    local ns=$1
    shift
    ip netns exec "$ns" env -u DOZOZADUR_LOOPBACK QT_QPA_PLATFORM=offscreen timeout "$step_seconds" "$@"
}

start_capture() { # NS OUTPUT INTERFACE...
    local ns=$1 output=$2
    shift 2
    in_ns "$ns" python3 "$capture" "$step_seconds" "$search_port,$announce_port" "$@" >"$output" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        grep -q capturing "$output" && return
        sleep 0.1
    done
    fail "the capture did not start: $(cat "$output")"
}

echo "== run 1: the PC and the phone on one subnet, default discovery"
pc_ns="$tag-pc"
phone_ns="$tag-phone"
new_namespace "$pc_ns"
new_namespace "$phone_ns"
join "$pc_ns" "$tag-pc0" "$phone_ns" "$tag-ph0" 1
# On a real LAN the phone's search reaches the limited broadcast address by its Wi-Fi
# default route; here a route for that address alone leads it onto the veth.
ip -n "$phone_ns" route add "$(all_hosts)/32" dev "$tag-ph0"
check_sealed "$pc_ns" "$tag-pc0"
check_sealed "$phone_ns" "$tag-ph0"

mkdir -p "$work/phone" "$work/pc"
head -c 200000 /dev/urandom >"$work/phone/from-phone.bin"
start_capture "$phone_ns" "$work/capture1.txt" "$tag-ph0"
in_ns "$phone_ns" "$phone_program" --root "$work/phone" --port-base "$port_base" </dev/null >"$work/phone.log" 2>&1 &
pids+=($!)
if ! in_ns "$pc_ns" "$lan_pc" --phone-file from-phone.bin --work "$work/pc" --port-base "$port_base" \
    --wait-seconds 8; then
    echo "-- the phone peer said:"
    cat "$work/phone.log"
    fail "the PC's side of run 1"
fi
cmp "$work/pc/pc-up/from-pc.bin" "$work/phone/from-pc.bin" || fail "the uploaded file differs"
cmp "$work/phone/from-phone.bin" "$work/pc/pc-down/from-phone.bin" || fail "the downloaded file differs"
echo "both files arrived byte for byte"
stop_background
echo "-- discovery datagrams on the phone's interface:"
grep -v capturing "$work/capture1.txt" || true
grep -q " out: $(subnet 1).2:[0-9]* -> $(all_hosts):$search_port " "$work/capture1.txt" \
    || fail "no search broadcast by the phone was captured"
grep -q " in: $(subnet 1).1:[0-9]* -> $(subnet 1).255:$announce_port '.*$(subnet 1).1'" "$work/capture1.txt" \
    || fail "no announcement broadcast by the PC with its address was captured"
check_pair_counters "$pc_ns" "$tag-pc0" "$phone_ns" "$tag-ph0"

echo "== run 2: the PC with two interfaces on two subnets"
pc2_ns="$tag-pc2"
far_ns="$tag-far"
new_namespace "$pc2_ns"
new_namespace "$far_ns"
join "$pc2_ns" "$tag-a" "$far_ns" "$tag-fa" 2
join "$pc2_ns" "$tag-b" "$far_ns" "$tag-fb" 3
check_sealed "$pc2_ns" "$tag-a" "$tag-b"
check_sealed "$far_ns" "$tag-fa" "$tag-fb"
start_capture "$far_ns" "$work/capture2.txt" "$tag-fa" "$tag-fb"
in_ns "$pc2_ns" "$lan_pc" --only-announce --work "$work/pc2" --port-base "$port_base" || fail "the PC's side of run 2"
stop_background
echo "-- announcements captured on the far ends:"
grep -v capturing "$work/capture2.txt" || true
for end_and_subnet in "$tag-fa 2" "$tag-fb 3"; do
    read -r end n <<<"$end_and_subnet"
    grep -q "^$end in: $(subnet "$n").1:[0-9]* -> $(subnet "$n").255:$announce_port '.*$(subnet "$n").1'" \
        "$work/capture2.txt" || fail "no announcement on subnet $(subnet "$n") carrying $(subnet "$n").1"
done
if grep -E "^$tag-fa in: .*'.*$(subnet 3)\.|^$tag-fb in: .*'.*$(subnet 2)\." "$work/capture2.txt"; then
    fail "an announcement carried the other interface's address"
fi
check_pair_counters "$pc2_ns" "$tag-a" "$far_ns" "$tag-fa"
check_pair_counters "$pc2_ns" "$tag-b" "$far_ns" "$tag-fb"
echo "LAN check passed"
