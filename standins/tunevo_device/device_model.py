"""What the device stand-in knows and how it answers a request.

A model file (JSON) describes the device:

    {
      "device-type": 4001,          # reported in every get-settings answer
      "major": 3, "minor": 2,       # the catalogue version it reports
      "security-code": 0,           # 0: no code; else settings and the
                                    # commit, revert and Wi-Fi controls
                                    # need it
      "record-space": 990,          # value and record bytes per answer
      "fragment-size": 512,         # value bytes per fragment answer
      "settings": [
        {"id": 1, "value": "00 2a", "default": "00 00",
         "read-only": false,        # the client cannot set it and a revert
                                    # keeps it
         "inline": 16}              # optional: at most this many value bytes
                                    # in a get-settings record; the rest by
                                    # fragments
      ]
    }

Device.handle(request) takes one request (header and body, no nullifier)
and returns the answers (messages without nullifier; none for a request it
does not know). Its handlers are one table, HANDLERS, by request type; a
later request type is one more entry. Outcomes can be forced per request
type and control action (Device.force), so tests reach every answer the
client must understand.
"""

import json
import struct

import tunevo_wire as wire

# Control actions and the outcomes the device gives on its own.
COMMIT, CANCEL, REVERT, KEEP_OPEN, ALTERNATE_CANCEL, WIFI_SCAN = 1, 2, 3, 4, 5, 6
NATURAL_CONTROL_OUTCOME = {COMMIT: 1, CANCEL: 1, REVERT: 5, KEEP_OPEN: 5, ALTERNATE_CANCEL: 1, WIFI_SCAN: 10}
# Actions that need the device's security code (the session's own controls
# carry 0 and are always taken).
GUARDED_ACTIONS = {COMMIT, REVERT, WIFI_SCAN}

# File-fragment answer outcomes.
FILE_ACCEPTED = 1
FILE_COMPLETE_WITH_VALUE = 3
# The device's own message when it can take the next file fragment.
FILE_READY = 149

# Set-settings statuses.
STATUS_OK, STATUS_UNKNOWN, STATUS_MALFORMED, STATUS_READ_ONLY, STATUS_NO_MEMORY = 1, 2, 3, 4, 5

TYPE_NAMES = {
    "get-settings": wire.GET_SETTINGS,
    "set-settings": wire.SET_SETTINGS,
    "get-fragment": wire.GET_SETTING_FRAGMENT,
    "set-fragment": wire.SET_SETTING_FRAGMENT,
    "control": wire.CONTROL,
    "file-fragment": wire.FILE_FRAGMENT,
}


def request_type(text):
    """A request type by name or number."""
    if text in TYPE_NAMES:
        return TYPE_NAMES[text]
    return int(text, 0)


def hex_bytes(text):
    return bytes.fromhex(text.replace(" ", ""))


class Setting:
    def __init__(self, entry):
        self.id = int(entry["id"])
        self.value = hex_bytes(entry.get("value", ""))
        self.default = hex_bytes(entry.get("default", entry.get("value", "")))
        self.read_only = bool(entry.get("read-only", False))
        self.inline = entry.get("inline")


class Device:
    def __init__(self, model):
        self.device_type = int(model.get("device-type", 1))
        self.major = int(model.get("major", 1))
        self.minor = int(model.get("minor", 0))
        self.security_code = int(model.get("security-code", 0))
        self.record_space = int(model.get("record-space", 990))
        self.fragment_size = int(model.get("fragment-size", 512))
        self.settings = [Setting(s) for s in model.get("settings", [])]
        self.by_id = {s.id: s for s in self.settings}
        # Values written in this exchange, waiting for the commit control.
        self.pending = {}
        # Values arriving in pieces: id -> bytes so far.
        self.partial = {}
        # (request type, action or None) -> [outcome or None for an empty
        # body, remaining count or None for always].
        self.forced = {}
        # Setting id -> the status every set-settings record of it gets.
        self.forced_status = {}
        self.commits = 0
        # What set-settings and control requests asked since the log was
        # last taken: "set <id> <hex>" and "control <action>", in order.
        self.request_log = []
        # The file being received: name, bytes, the body of the fragment
        # last taken (a resend of it is taken once), whether it is whole;
        # finished files by name.
        self.file = None
        self.files = {}
        # Scripted file-fragment answers, one a request (FileAnswer).
        self.file_answers = []
        # Seconds the device says it needs to restart once a file is whole
        # (the "reboot" command): the last fragment is then answered with
        # outcome 3 and that time; None answers it as any other.
        self.reboot_seconds = None

    @staticmethod
    def load(path):
        with open(path, encoding="utf-8") as f:
            return Device(json.load(f))

    # -- scripting ---------------------------------------------------------

    def force(self, msg_type, action, outcome, count=None):
        self.forced[(msg_type, action)] = [outcome, count]

    def script_file_answer(self, answer):
        self.file_answers.append(answer)

    def clear_forced(self):
        self.forced.clear()
        self.forced_status.clear()

    def _forced_outcome(self, msg_type, action, natural):
        """The outcome to give (None: an empty body)."""
        for key in ((msg_type, action), (msg_type, None)):
            entry = self.forced.get(key)
            if entry is None:
                continue
            outcome, count = entry
            if count is not None:
                entry[1] = count - 1
                if entry[1] <= 0:
                    del self.forced[key]
            return outcome
        return natural

    # -- answering ---------------------------------------------------------

    def handle(self, request):
        if len(request) < 3 or request[0] != wire.SYNC:
            return []
        handler = HANDLERS.get(request[1])
        if handler is None:
            return []
        body = request[3:]
        try:
            bodies = handler(self, body)
        except (struct.error, IndexError, ValueError):
            # A request the device cannot read: a failure outcome.
            bodies = [bytes([0])]
        return [wire.message(request[1] | wire.RESPONSE_BIT, request[2], b) for b in bodies]

    def _code_ok(self, code):
        return self.security_code == 0 or code == self.security_code

    def _answer(self, msg_type, action, natural, rest=b""):
        outcome = self._forced_outcome(msg_type, action, natural)
        if outcome is None:
            return [b""]
        return [bytes([outcome]) + (rest if outcome == natural else b"")]

    def control(self, body):
        code, action = struct.unpack_from(">HB", body)
        self.request_log.append("control %d" % action)
        if action in GUARDED_ACTIONS and not self._code_ok(code):
            natural = 2
        else:
            natural = NATURAL_CONTROL_OUTCOME.get(action, 0)
        answer = self._answer(wire.CONTROL, action, natural)
        outcome = answer[0][0] if answer[0] else None
        if outcome == natural:
            self._control_effect(action, outcome)
        return answer

    def _control_effect(self, action, outcome):
        if action == COMMIT and outcome == 1:
            for setting_id, value in self.pending.items():
                self.by_id[setting_id].value = value
            self.pending.clear()
            self.partial.clear()
            self.commits += 1
        elif action in (CANCEL, ALTERNATE_CANCEL):
            self.pending.clear()
            self.partial.clear()
        elif action == REVERT and outcome == 5:
            # What the device reports of itself (serial number, system
            # version) has no default to go back to.
            for s in self.settings:
                if not s.read_only:
                    s.value = s.default
            self.pending.clear()
            self.partial.clear()

    def get_settings(self, body):
        (code,) = struct.unpack_from(">H", body)
        if not self._code_ok(code):
            return self._answer(wire.GET_SETTINGS, None, 2)
        start = 0
        chosen = self.settings
        if len(body) >= 6:
            # A run of identifiers: first, and one past the last.
            first, end = struct.unpack_from(">HH", body, 2)
            chosen = [s for s in self.settings if first <= s.id < end]
        elif len(body) >= 4:
            (after,) = struct.unpack_from(">H", body, 2)
            after &= 0x7FFF
            for i, s in enumerate(self.settings):
                if s.id == after:
                    start = i + 1
                    break
        records = bytearray()
        index = start
        while index < len(chosen):
            s = chosen[index]
            space = self.record_space - len(records) - 4
            value = s.value
            inline = len(value) if s.inline is None else min(len(value), int(s.inline))
            if inline > space:
                if records:
                    break  # the next answer starts with it
                inline = max(space, 0)
            flags = inline
            if s.read_only:
                flags |= 0x4000
            if inline < len(value):
                flags |= 0x8000
            records += struct.pack(">HH", s.id, flags) + value[:inline]
            index += 1
        more = 1 if index < len(chosen) else 0
        head = struct.pack(">HBBB", self.device_type, self.major, self.minor, more)
        return self._answer(wire.GET_SETTINGS, None, 1, head + bytes(records))

    def get_fragment(self, body):
        code, setting_id, offset = struct.unpack_from(">HHI", body)
        s = self.by_id.get(setting_id)
        if not self._code_ok(code) or s is None or offset > len(s.value):
            return self._answer(wire.GET_SETTING_FRAGMENT, None, 3)
        piece = s.value[offset:offset + min(self.fragment_size, 0x0FFF)]
        flags = len(piece)
        if offset + len(piece) < len(s.value):
            flags |= 0x8000
        return self._answer(wire.GET_SETTING_FRAGMENT, None, 1, struct.pack(">H", flags) + piece)

    def set_settings(self, body):
        (code,) = struct.unpack_from(">H", body)
        if not self._code_ok(code):
            return self._answer(wire.SET_SETTINGS, None, 2)
        at = 2
        statuses = bytearray()
        while len(body) - at >= 4:
            setting_id, flags = struct.unpack_from(">HH", body, at)
            at += 4
            length = flags & 0x7FFF
            value = bytes(body[at:at + length])
            if len(value) < length:
                raise ValueError("cut record")
            at += length
            self.request_log.append("set %d %s" % (setting_id, value.hex()))
            statuses += struct.pack(">HB", setting_id, self._store(setting_id, value, bool(flags & 0x8000)))
        return self._answer(wire.SET_SETTINGS, None, 1, bytes(statuses))

    def set_fragment(self, body):
        code, setting_id, offset, flags = struct.unpack_from(">HHIH", body)
        length = flags & 0x7FFF
        piece = bytes(body[10:10 + length])
        have = self.partial.get(setting_id)
        if not self._code_ok(code) or have is None or offset != len(have) or len(piece) < length:
            return self._answer(wire.SET_SETTING_FRAGMENT, None, 0)
        self._store(setting_id, have + piece, bool(flags & 0x8000))
        return self._answer(wire.SET_SETTING_FRAGMENT, None, 1)

    def file_fragment(self, body):
        code, offset, last = struct.unpack_from(">HIB", body)
        data = bytes(body[7:])
        accepted_offset = offset
        receiving = self.file is not None and not self.file["done"]
        if receiving and bytes(body) == self.file["last"]:
            pass  # the last fragment again, its answer lost: taken once
        elif not receiving:
            # The first fragment names the file.
            if not self._code_ok(code) or offset != 0:
                return self._file_answer(0, offset)
            end = data.index(0)
            self.file = {"name": data[:end].decode("latin-1"), "data": bytearray(data[end + 1:]),
                         "last": bytes(body), "done": False}
        elif offset == len(self.file["data"]):
            self.file["data"] += data
            self.file["last"] = bytes(body)
        else:
            # Not where the device is: it says where that is.
            return self._file_answer(FILE_ACCEPTED, len(self.file["data"]))
        if last:
            self.file["done"] = True
            self.files[self.file["name"]] = bytes(self.file["data"])
            if self.reboot_seconds is not None:
                return self._file_answer(FILE_COMPLETE_WITH_VALUE, accepted_offset, self.reboot_seconds)
        return self._file_answer(FILE_ACCEPTED, accepted_offset)

    def _file_answer(self, outcome, offset, wait=0):
        text = None
        if self.file_answers:
            script = self.file_answers[0]
            script.count -= 1
            if script.count <= 0:
                self.file_answers.pop(0)
            outcome = script.outcome if script.outcome is not None else outcome
            offset = (offset + script.offset_delta) & 0xFFFFFFFF
            wait = script.wait
            text = script.text
        body = struct.pack(">BIH", outcome, offset, wait)
        if text is not None:
            body += text.encode("latin-1") + b"\0"
        return self._answer(wire.FILE_FRAGMENT, None, outcome, body[1:])

    def take_request_log(self):
        taken, self.request_log = self.request_log, []
        return taken

    def _store(self, setting_id, value, more):
        if setting_id in self.forced_status:
            return self.forced_status[setting_id]
        s = self.by_id.get(setting_id)
        if s is None:
            return STATUS_UNKNOWN
        if s.read_only:
            return STATUS_READ_ONLY
        if more:
            self.partial[setting_id] = value
        else:
            self.partial.pop(setting_id, None)
            self.pending[setting_id] = value
        return STATUS_OK


class FileAnswer:
    """How the device answers the next file fragments (the "file" command):
    outcome, a change to the offset it echoes, the wait in seconds, a text
    after the answer."""

    def __init__(self, params):
        self.count = int(params.pop("count", "1"))
        self.outcome = int(params.pop("outcome"), 0) if "outcome" in params else None
        self.offset_delta = int(params.pop("offset", "0"), 0)
        self.wait = int(params.pop("wait", "0"), 0)
        self.text = params.pop("text", None)
        if params:
            raise ValueError("unknown file answer parameters " + " ".join(params))


HANDLERS = {
    wire.CONTROL: Device.control,
    wire.GET_SETTINGS: Device.get_settings,
    wire.GET_SETTING_FRAGMENT: Device.get_fragment,
    wire.SET_SETTINGS: Device.set_settings,
    wire.SET_SETTING_FRAGMENT: Device.set_fragment,
    wire.FILE_FRAGMENT: Device.file_fragment,
}
