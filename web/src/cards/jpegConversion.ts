// The interface's own JPEG conversions, for clipboard pixels and pasted image blobs the backend
// did not see. Both paint over white: JPEG has no transparency.

async function canvasBlobBytes(blob: Blob | null): Promise<Uint8Array> {
  if (!blob) throw new Error('Canvas could not encode image/jpeg data');
  return new Uint8Array(await blob.arrayBuffer());
}

function documentCanvasJpeg(draw: (ctx: CanvasRenderingContext2D) => void, width: number, height: number, quality: number) {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('Canvas 2D context is unavailable');
  ctx.fillStyle = '#ffffff';
  ctx.fillRect(0, 0, width, height);
  draw(ctx);
  return new Promise<Uint8Array>((resolve, reject) => {
    canvas.toBlob((blob) => canvasBlobBytes(blob).then(resolve, reject), 'image/jpeg', quality);
  });
}

export async function encodePixelsAsJpeg(
  rgba: Uint8Array | Uint8ClampedArray,
  width: number,
  height: number,
  quality = 0.9,
): Promise<Uint8Array> {
  const image = new ImageData(new Uint8ClampedArray(rgba), width, height);
  let offscreenFailure: unknown = null;
  if (typeof OffscreenCanvas !== 'undefined') {
    try {
      const source = new OffscreenCanvas(width, height);
      const sourceCtx = source.getContext('2d');
      const target = new OffscreenCanvas(width, height);
      const ctx = target.getContext('2d');
      if (!sourceCtx || !ctx) throw new Error('OffscreenCanvas 2D context is unavailable');
      sourceCtx.putImageData(image, 0, 0);
      ctx.fillStyle = '#ffffff';
      ctx.fillRect(0, 0, width, height);
      ctx.drawImage(source, 0, 0);
      return await canvasBlobBytes(await target.convertToBlob({ type: 'image/jpeg', quality }));
    } catch (error) {
      offscreenFailure = error;
    }
  }
  if (typeof document === 'undefined') {
    throw offscreenFailure ?? new Error('Canvas APIs are unavailable in this environment');
  }
  const source = document.createElement('canvas');
  source.width = width;
  source.height = height;
  const sourceCtx = source.getContext('2d');
  if (!sourceCtx) throw new Error('Canvas 2D context is unavailable');
  sourceCtx.putImageData(image, 0, 0);
  return documentCanvasJpeg((ctx) => ctx.drawImage(source, 0, 0), width, height, quality);
}

async function decodeBlob(blob: Blob): Promise<{ image: CanvasImageSource; width: number; height: number; done: () => void }> {
  if (typeof createImageBitmap === 'function') {
    try {
      const bitmap = await createImageBitmap(blob);
      return { image: bitmap, width: bitmap.width, height: bitmap.height, done: () => bitmap.close() };
    } catch {
      // Some image types decode only through an element.
    }
  }
  const url = URL.createObjectURL(blob);
  try {
    const element = new Image();
    await new Promise<void>((resolve, reject) => {
      element.onload = () => resolve();
      element.onerror = () => reject(new Error('Image blob could not be decoded'));
      element.src = url;
    });
    return { image: element, width: element.naturalWidth, height: element.naturalHeight, done: () => undefined };
  } finally {
    URL.revokeObjectURL(url);
  }
}

export async function convertBlobToJpeg(blob: Blob, quality = 0.9): Promise<Uint8Array> {
  if (blob.type === 'image/jpeg') return new Uint8Array(await blob.arrayBuffer());
  if (typeof document === 'undefined') throw new Error('Document APIs are unavailable in this environment');
  const decoded = await decodeBlob(blob);
  try {
    return await documentCanvasJpeg((ctx) => ctx.drawImage(decoded.image, 0, 0), decoded.width, decoded.height, quality);
  } finally {
    decoded.done();
  }
}
