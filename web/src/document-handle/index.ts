export * from './handles';
