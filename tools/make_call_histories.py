#!/usr/bin/env python3
"""Writes the shipped call-history sources and member lists into data/CallHistories.

Every station is invented: a deterministic generator builds one world of plausible stations
(call-sign formats of the US, Canada and the DX entities, common operator first names, states,
provinces and sections, licence years, Field Day classes, WPX serials, CWops and FOC member
numbers) and each file takes the stations that would appear in its contest. Only the section
and location abbreviations of data/Data are used, so every line can become a caller.

Run by hand from the repository root after changing it:
    python3 tools/make_call_histories.py
The output is the same on every run (fixed seed); commit it together with this script.
"""

import pathlib
import random
import string

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "data" / "Data"
OUT = ROOT / "data" / "CallHistories"

rng = random.Random(20240501)

LETTERS = string.ascii_uppercase


def read_lines(name):
    return [line for line in (DATA / name).read_text(encoding="ascii").splitlines() if line]


SECTIONS = {line.split("=")[1].strip() for line in read_lines("ARRL_SEC-FullToAbbrev.txt")}
NAQP_QTHS = set(read_lines("NAQP-Qths.txt"))

US_NAMES = (
    "BOB JIM TOM JOHN MIKE BILL DAVE STEVE RICK GARY JOE KEN DAN PAUL MARK PETE RON DON JEFF CHUCK "
    "FRED HANK JACK LARRY TERRY RANDY ED AL ART GEORGE FRANK RAY DOUG GREG SCOTT BRIAN KEVIN CHRIS "
    "TONY NICK MATT ANDY BEN SAM PHIL RICH ROGER DENNIS WAYNE DALE GLENN CARL WALT HARRY ERNIE LOU "
    "STAN VIC NED RALPH HAL BRUCE DOUG KURT DEAN LEE JERRY RUSS DICK BUD MAC TIM JON ERIC TODD "
    "CRAIG JAY NORM GENE VERN MARTY BARRY ROB TED RUDY WES ALAN NEIL JOEL BRAD DREW JASON RYAN "
    "ANN MARY SUE KIM PAT JUDY LISA CAROL JANE BETH LINDA NANCY DEB KATHY JOAN DIANE AMY KAREN "
    "JILL EMILY HOLLY ROSE"
).split()
CA_NAMES = US_NAMES + "ANDRE PIERRE LUC GUY MARC YVES DENIS JACQUES CLAUDE GILLES".split()
DX_NAMES = {
    "de": "HANS KLAUS UWE JENS DIETER FRANK WOLF RALF HORST JUERGEN PETER BERND HEINZ KARL OLAF DIRK STEFAN",
    "en": "NIGEL IAN COLIN ALAN DAVE STEVE PETE MIKE JOHN TONY GRAHAM MARTIN KEITH ROY ANDY CHRIS NEIL DEREK",
    "ie": "SEAN DECLAN PADDY LIAM FERGUS DONAL CIARAN EAMON",
    "fr": "JEAN PIERRE MICHEL ALAIN PHILIPPE ERIC LAURENT THIERRY PASCAL DIDIER GILLES BRUNO HERVE",
    "it": "MARCO LUCA PAOLO GIANNI FRANCO MARIO ROBERTO SERGIO MAURO FABIO BRUNO ENZO CARLO ALDO",
    "es": "JOSE JUAN CARLOS PACO JAVIER LUIS MANOLO PEPE ANTONIO MIGUEL JORGE FERNANDO RAFA",
    "pt": "JOAO PAULO RUI NUNO JOSE LUIS CARLOS PEDRO",
    "nl": "JAN PIET HENK KEES WIM BART DIRK JOOP",
    "cz": "JIRI PETR PAVEL JAN KAREL MILAN TOMAS VACLAV JOSEF LADISLAV",
    "pl": "PIOTR JAN MAREK ADAM TOMEK ANDRZEJ JACEK KRZYSZTOF PAWEL ROBERT",
    "hu": "LASZLO JOZSEF ISTVAN ZOLTAN GABOR PETER ATTILA",
    "yu": "DRAGAN ZORAN GORAN MILAN BRANKO IVAN MARKO DEJAN TOMISLAV",
    "bg": "IVAN GEORGI DIMITAR PETAR NIKOLAI",
    "ro": "ION VASILE DAN MIHAI ADRIAN SORIN",
    "gr": "NIKOS GIORGOS KOSTAS YANNIS DIMITRIS",
    "no": "OLE LARS JAN PER NILS ERIK BJORN SVEN ANDERS MATS HENRIK JUHA KARI PEKKA TIMO",
    "bt": "TOOMAS JURI ANDRIS JANIS VYTAS ALGIS",
    "ru": "SERGEY ALEX VLAD OLEG IGOR YURI VICTOR ANDREY NIKOLAY MIKHAIL DIMA VALERY GENA",
    "ua": "TARAS YURIY OLEG IGOR SERHIY BOHDAN",
    "jp": "TAKA HIRO KEN MASA TOSHI YOSHI AKI KAZU NORI SHIN TETSU",
    "cn": "WEI BIN JUN LI MING CHEN",
    "kr": "KIM LEE PARK JIN",
    "in": "RAVI ANIL RAJ SURESH VIJAY",
    "my": "AHMAD LIM TAN",
    "th": "SOMCHAI NOK",
    "au": "BRUCE DAVE IAN ROB COLIN KEITH TREVOR GRAEME MAL STEVE PHIL",
    "za": "JOHAN PIETER ANDRE HENNIE DAVE",
    "br": "JOAO PAULO CARLOS MARCOS RICARDO FABIO ALEX SERGIO",
    "ar": "JORGE CARLOS HECTOR RUBEN OSCAR DANIEL MARTIN",
    "il": "DAVID MOSHE YOSSI AVI ARIE",
    "tr": "MEHMET AHMET MUSTAFA ALI KEMAL",
}
DX_NAMES = {key: value.split() for key, value in DX_NAMES.items()}

# (weight, prefixes, district digits, suffix lengths, name pool)
DX_ENTITIES = [
    (80, ["DL", "DJ", "DK", "DF", "DH", "DM", "DO"], "123456789", (2, 3), "de"),
    (40, ["G"], "01234", (3,), "en"),
    (15, ["M"], "05", (3,), "en"),
    (10, ["GM"], "034", (3,), "en"),
    (6, ["GW"], "034", (3,), "en"),
    (4, ["GI"], "04", (3,), "en"),
    (12, ["EI"], "2345679", (2, 3), "ie"),
    (35, ["F"], "1245689", (3,), "fr"),
    (40, ["I", "IK", "IZ"], "012345678", (2, 3), "it"),
    (30, ["EA", "EB", "EC"], "123456789", (2, 3), "es"),
    (8, ["CT"], "127", (2, 3), "pt"),
    (12, ["ON"], "45678", (2, 3), "nl"),
    (15, ["PA", "PD", "PE"], "0123", (2, 3), "nl"),
    (10, ["HB"], "9", (2, 3), "de"),
    (8, ["OE"], "123456789", (2, 3), "de"),
    (25, ["OK", "OL"], "12", (2, 3), "cz"),
    (12, ["OM"], "2345678", (2, 3), "cz"),
    (30, ["SP", "SQ", "SO"], "123456789", (2, 3), "pl"),
    (15, ["HA", "HG"], "12345678", (2, 3), "hu"),
    (10, ["S5"], "0123456789", (2, 3), "yu"),
    (10, ["9A"], "123456789", (2, 3), "yu"),
    (10, ["YU", "YT"], "1234567", (2, 3), "yu"),
    (8, ["LZ"], "12345", (2, 3), "bg"),
    (8, ["YO"], "23456789", (2, 3), "ro"),
    (6, ["SV"], "123456789", (2, 3), "gr"),
    (20, ["OH"], "123456789", (2, 3), "no"),
    (18, ["SM", "SA"], "01234567", (2, 3), "no"),
    (12, ["LA", "LB"], "123456789", (2, 3), "no"),
    (12, ["OZ"], "123456789", (2, 3), "no"),
    (5, ["ES"], "12345678", (2, 3), "bt"),
    (5, ["YL"], "2", (2, 3), "bt"),
    (6, ["LY"], "12345", (2, 3), "bt"),
    (60, ["UA", "RA", "RW", "RZ", "RN", "RK", "R"], "1234567890", (2, 3), "ru"),
    (20, ["UR", "UT", "UX", "US"], "0123456789", (2, 3), "ua"),
    (5, ["EW"], "12345678", (2, 3), "ru"),
    (60, ["JA", "JH", "JR", "JE", "JF", "JG", "JI", "JJ", "JK"], "1234567890", (3,), "jp"),
    (8, ["BY", "BA", "BD", "BG", "BH"], "1234567890", (2, 3), "cn"),
    (6, ["HL", "DS"], "12345", (2, 3), "kr"),
    (4, ["VU"], "23", (2, 3), "in"),
    (3, ["9M"], "2", (2, 3), "my"),
    (2, ["HS"], "01", (2, 3), "th"),
    (20, ["VK"], "12345678", (2, 3), "au"),
    (8, ["ZL"], "1234", (2, 3), "au"),
    (6, ["ZS"], "123456", (2, 3), "za"),
    (15, ["PY", "PU", "PP"], "123456789", (2, 3), "br"),
    (8, ["LU", "LW"], "123456789", (2, 3), "ar"),
    (4, ["CE", "CA"], "12345678", (2, 3), "es"),
    (3, ["CX"], "12345", (2, 3), "es"),
    (3, ["HK"], "134", (2, 3), "es"),
    (3, ["YV"], "1456", (2, 3), "es"),
    (5, ["4X", "4Z"], "1456", (2, 3), "il"),
    (4, ["TA"], "123", (2, 3), "tr"),
]

# North American stations outside the US and Canada: (weight, prefix with digit, NAQP location).
NA_DX = [
    (30, ["XE1", "XE2", "XE3"], "XE"),
    (6, ["6Y5"], "6Y"),
    (5, ["VP9"], "VP9"),
    (4, ["C6A"], "C6"),
    (4, ["HI8"], "HI8"),
    (4, ["TI2", "TI5"], "TI"),
    (3, ["CO2", "CO8", "CM6"], "CM"),
    (3, ["TG9"], "TG"),
    (2, ["HP1"], "HP"),
    (2, ["YN2"], "YN"),
    (2, ["J68", "J69"], "J6"),
    (2, ["8P6"], "8P"),
    (2, ["V31"], "V3"),
    (2, ["FG4", "FG5"], "FG"),
    (2, ["FM5"], "FM"),
    (2, ["PJ7"], "PJ7"),
    (2, ["HR2"], "HR"),
    (2, ["YS1"], "YS"),
]

# Call district -> (weight, state, section) of the contiguous US.
US_DISTRICTS = {
    "1": [(8, "CT", "CT"), (12, "MA", "EMA"), (5, "MA", "WMA"), (4, "ME", "ME"), (4, "NH", "NH"), (2, "RI", "RI"),
          (2, "VT", "VT")],
    "2": [(7, "NY", "ENY"), (9, "NY", "NLI"), (2, "NY", "NNY"), (6, "NY", "WNY"), (8, "NJ", "NNJ"),
          (4, "NJ", "SNJ")],
    "3": [(12, "PA", "EPA"), (8, "PA", "WPA"), (8, "MD", "MDC"), (1, "DC", "MDC"), (2, "DE", "DE")],
    "4": [(5, "AL", "AL"), (6, "FL", "NFL"), (6, "FL", "SFL"), (6, "FL", "WCF"), (9, "GA", "GA"), (5, "KY", "KY"),
          (10, "NC", "NC"), (5, "SC", "SC"), (8, "TN", "TN"), (11, "VA", "VA")],
    "5": [(4, "AR", "AR"), (5, "LA", "LA"), (3, "MS", "MS"), (4, "NM", "NM"), (5, "OK", "OK"), (9, "TX", "NTX"),
          (9, "TX", "STX"), (3, "TX", "WTX")],
    "6": [(6, "CA", "EB"), (9, "CA", "LAX"), (5, "CA", "ORG"), (2, "CA", "SB"), (6, "CA", "SCV"), (5, "CA", "SDG"),
          (3, "CA", "SF"), (4, "CA", "SJV"), (5, "CA", "SV")],
    "7": [(8, "AZ", "AZ"), (3, "WA", "EWA"), (3, "ID", "ID"), (2, "MT", "MT"), (3, "NV", "NV"), (7, "OR", "OR"),
          (5, "UT", "UT"), (9, "WA", "WWA"), (1, "WY", "WY")],
    "8": [(12, "MI", "MI"), (14, "OH", "OH"), (3, "WV", "WV")],
    "9": [(12, "IL", "IL"), (7, "IN", "IN"), (8, "WI", "WI")],
    "0": [(8, "CO", "CO"), (4, "IA", "IA"), (4, "KS", "KS"), (8, "MN", "MN"), (7, "MO", "MO"), (3, "NE", "NE"),
          (1, "ND", "ND"), (1, "SD", "SD")],
}
DISTRICT_WEIGHTS = {"1": 9, "2": 11, "3": 8, "4": 18, "5": 11, "6": 13, "7": 11, "8": 8, "9": 7, "0": 8}

# Stations in the US outside the contiguous states: (weight, prefixes, state, section).
US_OFFSHORE = [
    (3, ["KL7", "AL7", "NL7", "WL7"], "AK", "AK"),
    (3, ["KH6", "AH6", "NH6", "WH6"], "HI", "PAC"),
    (3, ["KP4", "NP4", "WP4"], "KP4", "PR"),
    (1, ["KP2", "NP2", "WP2"], "KP2", "VI"),
]

# Canada: (weight, prefixes, province, sections).
CANADA = [
    (4, ["VE1", "VA1"], "NS", ["NS"]),
    (2, ["VE9"], "NB", ["NB"]),
    (1, ["VY2"], "PE", ["PE"]),
    (2, ["VO1", "VO2"], "NL", ["NL"]),
    (10, ["VE2", "VA2"], "QC", ["QC"]),
    (22, ["VE3", "VA3"], "ON", ["ONE", "ONN", "ONS", "GH"]),
    (3, ["VE4", "VA4"], "MB", ["MB"]),
    (3, ["VE5", "VA5"], "SK", ["SK"]),
    (8, ["VE6", "VA6"], "AB", ["AB"]),
    (12, ["VE7", "VA7"], "BC", ["BC"]),
    (1, ["VE8"], "NT", ["TER"]),
    (1, ["VY1"], "YT", ["TER"]),
]

# Two-letter US prefixes of the contiguous states: KH, KL, KP (and their N, W and A twins) belong to
# Hawaii and the Pacific, Alaska and the Caribbean.
TWO_LETTER_US = [p + c for p in "KNW" for c in LETTERS if c not in "HLP"] + ["A" + c for c in "ABCDEFGIJK"]


def weighted(items):
    return rng.choices(items, weights=[item[0] for item in items])[0]


def suffix(length):
    return "".join(rng.choice(LETTERS) for _ in range(length))


def us_call(district):
    form = rng.choices(["1x3", "2x3", "1x2", "2x2", "2x1"], weights=[34, 30, 12, 20, 4])[0]
    if form == "1x3":
        return rng.choice("KNW") + district + suffix(3)
    if form == "2x3":
        return rng.choice([p for p in TWO_LETTER_US if not p.startswith("A")]) + district + suffix(3)
    if form == "1x2":
        return rng.choice("KNW") + district + suffix(2)
    if form == "2x2":
        return rng.choice(TWO_LETTER_US) + district + suffix(2)
    return rng.choice([p for p in TWO_LETTER_US if p[0] in "AKNW" and p[1] != "X"]) + district + suffix(1)


class Station:
    def __init__(self, call, name, region, qth, section, names=""):
        self.call = call
        self.names = names  # the name pool of a DX station's entity
        self.name = name
        self.region = region  # "US", "VE", "NADX", "DX"
        self.qth = qth  # NAQP location, empty for DX outside North America
        self.section = section  # ARRL section, empty outside the US and Canada
        self.licensed = rng.choices(range(1950, 2024), weights=[1 + (y - 1950) // 8 for y in range(1950, 2024)])[0]
        self.fd_class = rng.choices(
            ["1D", "1E", "2A", "1A", "3A", "4A", "5A", "6A", "8A", "12A", "20A", "1B", "2B", "1C", "2F", "3F", "1F",
             "2E", "2D"],
            weights=[24, 14, 12, 10, 8, 4, 3, 2, 1, 1, 1, 4, 2, 3, 4, 1, 2, 2, 2])[0]
        self.wpx_serial = max(12, int(rng.lognormvariate(6.2, 0.9)))
        self.cwops = None
        self.foc = None
        self.silent_key = False


def make_world():
    stations = {}

    def add(station):
        if station.call not in stations and len(station.call) <= 12:
            stations[station.call] = station

    while sum(1 for s in stations.values() if s.region == "US") < 9000:
        if rng.random() < 0.04:
            _, prefixes, state, section = weighted(US_OFFSHORE)
            call = rng.choice(prefixes) + suffix(rng.choice((2, 3)))
        else:
            district = rng.choices(list(DISTRICT_WEIGHTS), weights=list(DISTRICT_WEIGHTS.values()))[0]
            _, state, section = weighted(US_DISTRICTS[district])
            call = us_call(district)
            if rng.random() < 0.05:  # moved since licensed: the call keeps its old district
                district = rng.choice(list(US_DISTRICTS))
                _, state, section = weighted(US_DISTRICTS[district])
        add(Station(call, rng.choice(US_NAMES), "US", state, section))
    while sum(1 for s in stations.values() if s.region == "VE") < 1300:
        _, prefixes, province, sections = weighted(CANADA)
        call = rng.choice(prefixes) + suffix(rng.choice((2, 3)))
        add(Station(call, rng.choice(CA_NAMES), "VE", province, rng.choice(sections)))
    while sum(1 for s in stations.values() if s.region == "NADX") < 250:
        _, prefixes, qth = weighted(NA_DX)
        call = rng.choice(prefixes) + suffix(rng.choice((2, 3)))
        add(Station(call, rng.choice(DX_NAMES["es"]), "NADX", qth, ""))
    while sum(1 for s in stations.values() if s.region == "DX") < 6500:
        _, prefixes, digits, lengths, names = weighted(DX_ENTITIES)
        call = rng.choice(prefixes) + rng.choice(digits) + suffix(rng.choice(lengths))
        add(Station(call, rng.choice(DX_NAMES[names]), "DX", "", "", names))

    world = sorted(stations.values(), key=lambda s: s.call)
    rng.shuffle(world)
    return world


def assign_members(world):
    # CWops: numbers from 1 to 3800, most of them taken; US stations join most often.
    numbers = rng.sample(range(1, 3801), 2700)
    joiners = [s for s in world if s.region in ("US", "VE")]
    joiners = rng.sample(joiners, 2050) + rng.sample([s for s in world if s.region == "DX"], 650)
    for station, number in zip(joiners, numbers):
        station.cwops = number
    for station in rng.sample(joiners, 14):
        station.silent_key = True
    # FOC: numbers from 1 to 2500; a European club with members world-wide.
    numbers = rng.sample(range(1, 2501), 2100)
    europe = set("de en ie fr it es pt nl cz pl hu yu bg ro gr no bt ru ua".split())
    europeans = [s for s in world if s.region == "DX" and s.names in europe]
    others = [s for s in world if s.region in ("US", "VE") or (s.region == "DX" and s.names not in europe)]
    members = rng.sample(europeans, 1200) + rng.sample(others, 900)
    for station, number in zip(members, numbers):
        station.foc = number


def write(name, lines):
    (OUT / name).write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))
    print(f"{name}: {len(lines)} lines")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    world = make_world()
    assign_members(world)
    north_america = [s for s in world if s.region in ("US", "VE", "NADX")]
    w_ve = [s for s in world if s.region in ("US", "VE")]

    # CWT: the common call-history layout, members with their number, non-members with their
    # location; silent keys stay in the history, marked.
    members = sorted((s for s in world if s.cwops), key=lambda s: s.call)
    guests = rng.sample([s for s in north_america if not s.cwops], 650)
    cwt = ["!!Order!!,Call,Name,Exch1,UserText,",
           "# CWops CWT call history: members with their number, other stations with their location",
           "# Stations marked (SK) are silent keys and are kept for the record"]
    for station in sorted(members + guests, key=lambda s: s.call):
        if station.cwops:
            cwt.append(f"{station.call},{station.name},{station.cwops},{'(SK)' if station.silent_key else ''}")
        else:
            cwt.append(f"{station.call},{station.name},{station.qth},")
    write("CWT-CallHistory-From-W0DATA-1852.txt", cwt)
    write("CWOpsMembersData.csv",
          [f"{s.call},{s.name},{s.cwops}" for s in sorted(members, key=lambda s: s.cwops) if not s.silent_key])

    dx = [s for s in world if s.region == "DX"] + [s for s in world if s.qth in ("AK", "HI", "KP4", "KP2")]
    write("ARRL-DX-Calls.txt", sorted(s.call for s in rng.sample(dx, 4200)))

    naqp = rng.sample(north_america, 3300)
    write("NAQP-CallHistory.csv", [f"{s.call},{s.name},{s.qth}" for s in sorted(naqp, key=lambda s: s.call)])

    fd = rng.sample(w_ve, 3300)
    write("FieldDay-CallHistory.csv",
          [f"{s.call},{s.fd_class},{s.section}" for s in sorted(fd, key=lambda s: s.call)])

    def check(station):
        # A few exports drop the leading zero of a check; the reader restores it.
        year = station.licensed % 100
        return str(year) if year < 10 and rng.random() < 0.3 else f"{year:02d}"

    ss = rng.sample(w_ve, 3300)
    write("ARRLSS-CallHistory-From-AOCC.csv",
          [f"{s.call},{check(s)},{s.section}" for s in sorted(ss, key=lambda s: s.call)])

    foc = [s for s in world if s.foc]
    write("FOCMembersData-ByCall.csv", [f"{s.call},{s.name},{s.foc}" for s in sorted(foc, key=lambda s: s.call)])
    write("FOCMembersData.csv", [f"{s.call},{s.name},{s.foc}" for s in sorted(foc, key=lambda s: s.foc)])

    wpx = rng.sample(world, 4600)
    write("WPX-CallHistory.csv", [f"{s.call},{s.wpx_serial}" for s in sorted(wpx, key=lambda s: s.call)])

    # Every location and section used must be one the program knows.
    assert {s.qth for s in north_america} <= NAQP_QTHS, {s.qth for s in north_america} - NAQP_QTHS
    assert {s.section for s in w_ve} <= SECTIONS, {s.section for s in w_ve} - SECTIONS


if __name__ == "__main__":
    main()
