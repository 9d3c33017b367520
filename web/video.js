// Save video: the browser's own recorder on a copy of the picture, offered as a file at the end.
import { $ } from './dom.js';
import { frame, onPictureShown } from './picture.js';
import { videoSize } from './sizes.js';
import { announce, events } from './state.js';

// The copy's size: videoSize in web/sizes.js.
export const video = {
  recorder: null,
  canvas: null,
  chunks: [],
  supported: typeof MediaRecorder === 'function' && typeof HTMLCanvasElement.prototype.captureStream === 'function',
  type() {
    const types = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm', 'video/mp4'];
    return types.find(t => MediaRecorder.isTypeSupported(t)) || '';
  },
  start() {
    // The copy takes the size of the picture when the recording begins; a run at another size
    // is a new recording.
    const size = videoSize(frame.width, frame.height);
    if (!this.canvas || this.canvas.width !== size.width || this.canvas.height !== size.height) {
      this.canvas = document.createElement('canvas');
      this.canvas.width = size.width;
      this.canvas.height = size.height;
      this.context = this.canvas.getContext('2d', { alpha: false });
    }
    this.draw();
    const type = this.type();
    this.chunks = [];
    this.recorder = new MediaRecorder(this.canvas.captureStream(), type ? { mimeType: type, videoBitsPerSecond: 8e6 } : {});
    this.recorder.ondataavailable = event => { if (event.data.size > 0) this.chunks.push(event.data); };
    this.recorder.onstop = () => this.offer();
    this.recorder.start();
    $('video').setAttribute('aria-pressed', 'true');
    $('video').textContent = 'Stop video';
  },
  frame() {
    if (this.recorder) this.draw();
  },
  // The picture into the copy.
  draw() {
    const { width, height } = this.canvas;
    if (width % frame.width === 0 && height % frame.height === 0) {
      this.context.imageSmoothingEnabled = false;  // whole blocks
      this.context.drawImage(frame, 0, 0, width, height);
      return;
    }
    // Whole multiples first (rows exactly), then the columns stretched linearly.
    const across = Math.max(1, Math.floor(width / frame.width)), down = Math.max(1, Math.floor(height / frame.height));
    if (!this.multiple) this.multiple = document.createElement('canvas');
    if (this.multiple.width !== across * frame.width || this.multiple.height !== down * frame.height) {
      this.multiple.width = across * frame.width;
      this.multiple.height = down * frame.height;
    }
    const multiple = this.multiple.getContext('2d', { alpha: false });
    multiple.imageSmoothingEnabled = false;
    multiple.drawImage(frame, 0, 0, this.multiple.width, this.multiple.height);
    this.context.imageSmoothingEnabled = true;
    this.context.imageSmoothingQuality = 'low';
    this.context.drawImage(this.multiple, 0, 0, width, height);
  },
  stop() {
    if (!this.recorder) return;
    const recorder = this.recorder;
    this.recorder = null;
    recorder.stop();
    $('video').setAttribute('aria-pressed', 'false');
    $('video').textContent = 'Save video';
  },
  offer() {
    const type = (this.chunks[0] && this.chunks[0].type) || 'video/webm';
    const blob = new Blob(this.chunks, { type });
    const link = $('download-video');
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(blob);
    link.download = type.includes('mp4') ? 'quorvane.mp4' : 'quorvane.webm';
    link.textContent = 'Download the video (' + link.download + ', ' + Math.round(blob.size / 1024) + ' KiB)';
    link.hidden = false;
    $('offers').hidden = false;
    announce(events.videoOffered, { type, bytes: blob.size, width: this.canvas.width, height: this.canvas.height });
  },
};

onPictureShown(() => video.frame());
