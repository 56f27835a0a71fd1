"""Pictures as rows of RGB bytes: Chromium's PNG screenshots and the desktop's PPM frames,
and how far two of them lie apart."""
import struct
import zlib


def png(daten):
    """(width, height, RGB bytes) of an 8-bit, non-interlaced RGB or RGBA PNG."""
    assert daten[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    stelle, idat, kopf = 8, b'', None
    while stelle < len(daten):
        laenge, art = struct.unpack('>I4s', daten[stelle:stelle + 8])
        inhalt = daten[stelle + 8:stelle + 8 + laenge]
        if art == b'IHDR':
            kopf = struct.unpack('>IIBBBBB', inhalt)
        elif art == b'IDAT':
            idat += inhalt
        stelle += 12 + laenge
    breite, hoehe, tiefe, farbart, _, _, zeilensprung = kopf
    assert tiefe == 8 and farbart in (2, 6) and not zeilensprung, 'an unexpected PNG'
    kanaele = 3 if farbart == 2 else 4
    roh = zlib.decompress(idat)
    zeile = breite * kanaele
    vorige = bytearray(zeile)
    rgb = bytearray()
    for y in range(hoehe):
        filter_art = roh[y * (zeile + 1)]
        z = bytearray(roh[y * (zeile + 1) + 1:(y + 1) * (zeile + 1)])
        for i in range(zeile):
            a = z[i - kanaele] if i >= kanaele else 0
            b = vorige[i]
            c = vorige[i - kanaele] if i >= kanaele else 0
            if filter_art == 1:
                z[i] = (z[i] + a) & 255
            elif filter_art == 2:
                z[i] = (z[i] + b) & 255
            elif filter_art == 3:
                z[i] = (z[i] + (a + b) // 2) & 255
            elif filter_art == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                z[i] = (z[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        vorige = z
        if kanaele == 3:
            rgb += z
        else:
            for x in range(breite):
                rgb += z[x * 4:x * 4 + 3]
    return breite, hoehe, bytes(rgb)


def ppm(daten):
    """(width, height, RGB bytes) of a binary PPM as the desktop's tools write it."""
    teile = daten.split(maxsplit=4)
    assert teile[0] == b'P6' and teile[3] == b'255', 'not a binary PPM of 8 bits'
    return int(teile[1]), int(teile[2]), teile[4]


def kacheln(a, b, seite):
    """The two pictures' differences tile by tile, squares of that side from the top left:
    for each tile ((x, y) of its corner, its mean difference of the channels (0 to 255), its
    share of pixels whose channels differ by more than a quarter somewhere). A global mean
    drowns a small object that one of them lacks; its tile does not."""
    assert a[:2] == b[:2], 'sizes %s and %s' % (a[:2], b[:2])
    breite, hoehe = a[:2]
    pa, pb = a[2], b[2]
    spalten = (breite + seite - 1) // seite
    summe = [0] * (spalten * ((hoehe + seite - 1) // seite))
    weit = list(summe)
    pixel = list(summe)
    for y in range(hoehe):
        zeile = (y // seite) * spalten
        for x in range(breite):
            i = (y * breite + x) * 3
            d = [abs(pa[i + k] - pb[i + k]) for k in range(3)]
            t = zeile + x // seite
            summe[t] += sum(d)
            weit[t] += max(d) > 64
            pixel[t] += 1
    return [((t % spalten * seite, t // spalten * seite), summe[t] / (3 * pixel[t]),
             weit[t] / pixel[t]) for t in range(len(summe))]
