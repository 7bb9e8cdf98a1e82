// Bytes as strings of one character per byte (codes 0 to 255): how the
// page hands a program's input and output to tests and to the judge.

export const toBytes = (text) => Uint8Array.from(text, (ch) => ch.charCodeAt(0) & 0xff);

export function fromBytes(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 8192) {
    text += String.fromCharCode(...bytes.subarray(i, i + 8192));
  }
  return text;
}
