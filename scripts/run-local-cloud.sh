#!/usr/bin/env bash
# Starts the recorder against a local fake cloud on 127.0.0.1, so that login, upload and sharing
# can be tried without the real service:
#   - fakecloud keeps what is uploaded under build/localcloud/uploads and answers for one demo
#     account (TAVO_DEMO_ACCOUNT, default 13800000000:demo1234: the account login takes a mobile number);
#   - the program folder's version.ini names it for this run and is put back afterwards;
#   - the signing keys are fresh for each run, given to both sides through a private
#     machine-wide settings folder (TAVO_SYSTEM_SETTINGS), never the installation's own;
#   - face login: the fake face service (HTTPS with a certificate made for this run, trusted
#     through TAVO_CA_FILE) finds the demo account's face token in any face, the AI face
#     service's config.txt (TAVO_AI_CONFIG_DIR) names it, the camera list names the virtual
#     camera (set TAVO_VIRTUAL_CAMERA=1 to use it), and registration pages are served under "web/".
# Arguments go to TavoZeb. With "--netcoretest" first, the network centre's test program
# NetcoreTest runs instead (login window, the sample picture's upload into build/localcloud/uploads;
# further arguments go to it, e.g. "--chart"). Run scripts/build.sh first (it is run here when a
# program is missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVO_BUILD_DIR:-$root/build}
bin=$build/bin
account=${TAVO_DEMO_ACCOUNT:-13800000000:demo1234}
program=TavoZeb
if [ "${1:-}" = "--netcoretest" ]; then
    program=NetcoreTest
    shift
fi

if [ ! -x "$bin/fakecloud" ] || [ ! -x "$bin/$program" ]; then
    "$root/scripts/build.sh"
fi
if [ -z "${DISPLAY:-}" ]; then
    echo "run-local-cloud: no X display (DISPLAY is not set)." >&2
    exit 1
fi

ini=$bin/version.ini
saved=$bin/version.ini.before-local-cloud
if [ -e "$saved" ]; then
    echo "run-local-cloud: $saved is left from an earlier run; put it back as $ini (or remove it) first." >&2
    exit 1
fi

state=$build/localcloud
mkdir -p "$state/uploads"
chmod 700 "$state"
umask 077
rm -rf "$state/sys"
mkdir -p "$state/sys/Pendra"

# Random keys of the lengths the clients use: 12 characters for the two session keys, 16 and 17
# for the sister-brand pair.
key() {
    local hex
    hex=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
    printf '%s' "${hex:0:$1}"
}
common=$(key 12)
php=$(key 12)
oylaKey=$(key 16)
oylaSecret=$(key 17)
appKey=$(key 16)
cat >"$state/sys/Pendra/CloudKeys.conf" <<CONF
[General]
commonKey=$common
phpClientKey=$php
oylaKey=$oylaKey
oylaSecret=$oylaSecret
CONF
cat >"$state/fakecloud.json" <<JSON
{
  "keys": {"session": {"pcclient": "$common", "phpclient": "$php"}, "app": {"TavoZeb": "$appKey"},
           "oylaKey": "$oylaKey", "oylaSecret": "$oylaSecret"},
  "routes": [
    {"path": "/api/useraction/batch", "json": {"success": true}},
    {"path": "/api/useraction/feedback", "json": {"success": true}},
    {"method": "GET", "path": "/Camera/camera.json", "auth": false,
     "json": {"defaultUSBDevice": [{"cameraName": "Tavo Virtual Camera", "hardwareType": "usb"}]}}
  ]
}
JSON

# The face service: a certificate for 127.0.0.1 made for this run, its API keys, and answers
# that find the demo account's face token in any good face.
faceToken=demo-face-$(key 8)
faceId=$(key 16)
faceSecret=$(key 16)
platformSecret=$(key 16)
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" \
    -addext "subjectAltName=IP:127.0.0.1" -keyout "$state/tls.key" -out "$state/tls.pem" 2>/dev/null
cat >"$state/face.json" <<JSON
{
  "secretId": "$faceId", "secretKey": "$faceSecret", "platformSecret": "$platformSecret",
  "answers": {
    "DetectFace": {"Response": {"FaceInfos": [{"X": 140, "Y": 112, "Width": 280, "Height": 336,
                   "FaceQualityInfo": {"Score": 90}}], "ImageWidth": 560, "ImageHeight": 560, "RequestId": "local"}},
    "SearchFaces": {"Response": {"FaceNum": 1, "Results": [{"Candidates": [{"PersonId": "demo",
                    "PersonGroupInfos": [{"PersonExDescriptions": ["$faceToken"]}]}]}]}}
  }
}
JSON

portFile=$state/port
: >"$portFile"
"$bin/fakecloud" --config "$state/fakecloud.json" --demo-account "$account" --store "$state/uploads" \
    --tls "$state/tls.pem" "$state/tls.key" --face "$state/face.json" --face-login "$faceToken" \
    >"$portFile" 2>"$state/fakecloud.log" &
cloudPid=$!

restore() {
    if [ -e "$saved" ]; then
        mv -f "$saved" "$ini"
    elif [ -n "${wroteIni:-}" ]; then
        rm -f "$ini"
    fi
    if kill -0 "$cloudPid" 2>/dev/null; then
        kill -TERM "$cloudPid"
        wait "$cloudPid" || true
    fi
}
trap restore EXIT
trap 'exit 130' INT TERM HUP # until the recorder runs

port=
tlsPort=
for _ in $(seq 100); do
    port=$(sed -n 1p "$portFile")
    tlsPort=$(sed -n 2p "$portFile")
    [ -n "$tlsPort" ] && break
    kill -0 "$cloudPid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$tlsPort" ]; then
    echo "run-local-cloud: fakecloud did not start; see $state/fakecloud.log" >&2
    exit 1
fi
host="http://127.0.0.1:$port/"
faceHost="https://127.0.0.1:$tlsPort/"

# The AI face service's settings: the API keys enciphered with a key of this run (AES-128-ECB
# of one 16-byte block, as hex), read from TAVO_AI_CONFIG_DIR.
hexOf() { od -An -tx1 | tr -d ' \n'; }
credentialKey=$(key 16)
encipher() {
    printf '%s' "$1" | openssl enc -aes-128-ecb -nopad -K "$(printf '%s' "$credentialKey" | hexOf)" | hexOf
}
mkdir -p "$state/ai"
cat >"$state/ai/config.txt" <<CONF
algorithtype = TAIToolkitT
TencentUrl = $faceHost
cloudHost = $faceHost
host = iai.tencentcloudapi.test
service = iai
algorithm = TC3-HMAC-SHA256
credentialKey = $credentialKey
platformSecret = $platformSecret
n1 = $(encipher "$faceId")
n2 = $(encipher "$faceSecret")
X-TC-Version = 2018-03-01
X-TC-Region = ap-beijing
GroupId = local
MaxFaceNum = 1
CONF

if [ -e "$ini" ]; then
    mv "$ini" "$saved"
fi
wroteIni=1
umask 022
cat >"$ini" <<INI
[versionInformation]
cloudHost=$host
cloudRest=$host
cloudOylaHost=$host
orgLoginHost=$host
logincodeUrl=api/login/code?client=pc
cameraListHost=$host
cloudAiWebHost=${host}web/
cloudAiApiHost=$host
appKey=$appKey
appName=TavoZeb
version=1.0.0
uploadSize=1
INI

# The interface asks for "Microsoft YaHei": alias it for this user (as scripts/run.sh does).
mkdir -p "${XDG_CONFIG_HOME:-$HOME/.config}/fontconfig/conf.d"
cp "$root/resources/fonts/60-tavo-yahei.conf" "${XDG_CONFIG_HOME:-$HOME/.config}/fontconfig/conf.d/"

echo "run-local-cloud: fake cloud at $host (log: $state/fakecloud.log, uploads: $state/uploads)"
echo "run-local-cloud: log in as ${account%%:*} with password ${account#*:}, or by any face (virtual camera)"
if [ "$program" = NetcoreTest ]; then
    # Its sample picture and test data of this run.
    mkdir -p "$state/netcoretest"
    if [ ! -e "$state/netcoretest/sample_1920x1080.jpg" ]; then
        ffmpeg -v error -f lavfi -i testsrc=size=1920x1080:rate=1 -frames:v 1 -y \
            "$state/netcoretest/sample_1920x1080.jpg"
    fi
    printf '[samples]\nfolder=%s\n' "$state/netcoretest" >"$state/netcoretest.ini"
    export TAVO_NETCORETEST_INI=$state/netcoretest.ini
fi
# The program in the background, so that a stop request to this script reaches it at once (it
# ends through its event loop, a running recording kept) and the clean-up runs after it.
TAVO_SYSTEM_SETTINGS=$state/sys TAVO_NET_STATE=online TAVO_CA_FILE=$state/tls.pem TAVO_AI_CONFIG_DIR=$state/ai \
    "$bin/$program" "$@" &
appPid=$!
trap 'kill -TERM "$appPid" 2>/dev/null || true' INT TERM HUP
status=0
while kill -0 "$appPid" 2>/dev/null; do
    wait "$appPid" && status=0 || status=$?
done
exit "$status"
