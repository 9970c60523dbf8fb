#!/bin/sh
# Discovery across a real link, with real broadcasts, inside network
# namespaces of the test's own (run it as "unshare -rn sh this-script ...").
# This namespace gets the link's end "va" (10.9.0.1 and fe80::ff:fe00:1); a
# second one inside it the other end "vb" (10.9.0.2 and fe80::ff:fe00:2) and
# the responder, which answers as one device from its own address. Then the
# probe discovers here.
#   discovery_namespace.sh PROBE RESPONDER PYTHON PORT WORK_FOLDER
set -e
probe=$1 responder=$2 python=$3 port=$4 work=$5

# No duplicate-address wait: the link-local addresses are usable at once.
echo 0 > /proc/sys/net/ipv6/conf/default/accept_dad
ip link set lo up
ip link add va address 02:00:00:00:00:01 type veth peer name vb address 02:00:00:00:00:02
ip addr add 10.9.0.1/24 dev va
ip link set va up

unshare -n sh -c "echo \$\$ > '$work/pid'; while [ ! -e '$work/go' ]; do sleep 0.02; done
    echo 0 > /proc/sys/net/ipv6/conf/default/accept_dad
    ip link set lo up; ip addr add 10.9.0.2/24 dev vb; ip link set vb up
    while ! ip -6 addr show dev vb | grep -q fe80:: || ip -6 addr show tentative | grep -q inet6; do sleep 0.02; done
    exec '$python' -u '$responder' --listen :: --port $port --device 'self 12 5 1 6785' --no-input \
        </dev/null >'$work/responder.log' 2>&1" &
while [ ! -s "$work/pid" ]; do sleep 0.02; done
responder_pid=$(cat "$work/pid")
trap 'kill $responder_pid 2>/dev/null || true' EXIT
ip link set vb netns "$responder_pid"
touch "$work/go"
# Until the responder listens and the addresses here are usable.
tries=0
while ! grep -q ready "$work/responder.log" 2>/dev/null || ! ip link show dev va | grep -q LOWER_UP ||
      ! ip -6 addr show dev va | grep -q "fe80::ff:fe00:1" || ip -6 addr show tentative | grep -q inet6; do
    tries=$((tries + 1)); [ $tries -lt 500 ] || { echo "link not ready"; cat "$work/responder.log"; exit 1; }
    sleep 0.02
done
"$probe" "$port" 1500
cat "$work/responder.log"
echo "end"
