"""A large PDF made without any library: each page holds its number as text and an
incompressible picture, so the file is as big as asked and every page must be read on its own."""
import os

PAGE_WIDTH, PAGE_HEIGHT = 612, 792


def write_pdf(path, pages, total_bytes):
    """Writes `pages` pages of about `total_bytes` in all; answers the file's size."""
    side = max(8, int(((total_bytes / pages) / 3) ** 0.5))
    picture_bytes = side * side * 3
    offsets = []
    with open(path, "wb") as out:
        def obj(number, body, stream=None):
            offsets.append((number, out.tell()))
            out.write(f"{number} 0 obj\n".encode())
            if stream is None:
                out.write(body.encode() + b"\nendobj\n")
            else:
                out.write(body.encode() + f"\n/Length {len(stream)} >>\nstream\n".encode() + stream + b"\nendstream\nendobj\n")

        out.write(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
        page_ids = [4 + 3 * i for i in range(pages)]
        obj(1, "<< /Type /Catalog /Pages 2 0 R >>")
        kids = " ".join(f"{n} 0 R" for n in page_ids)
        obj(2, f"<< /Type /Pages /Count {pages} /Kids [{kids}] >>")
        obj(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
        for i, page in enumerate(page_ids):
            content = (f"q 400 0 0 400 106 200 cm /Im0 Do Q BT /F1 36 Tf 72 700 Td (Page {i + 1}) Tj ET").encode()
            obj(page, f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {PAGE_WIDTH} {PAGE_HEIGHT}] "
                      f"/Resources << /Font << /F1 3 0 R >> /XObject << /Im0 {page + 2} 0 R >> >> /Contents {page + 1} 0 R >>")
            obj(page + 1, "<<", content)
            obj(page + 2, f"<< /Type /XObject /Subtype /Image /Width {side} /Height {side} /ColorSpace /DeviceRGB "
                          f"/BitsPerComponent 8", os.urandom(picture_bytes))
        xref = out.tell()
        count = 4 + 3 * pages - 1
        table = dict(offsets)
        out.write(f"xref\n0 {count + 1}\n0000000000 65535 f \n".encode())
        for number in range(1, count + 1):
            out.write(f"{table[number]:010d} 00000 n \n".encode())
        out.write(f"trailer\n<< /Size {count + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode())
        return out.tell()


if __name__ == "__main__":
    import sys
    print(write_pdf(sys.argv[1], int(sys.argv[2]), int(sys.argv[3])))
